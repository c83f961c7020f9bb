#pragma once

// Texts that windows carry built in, in the seven languages, for when no language file is
// found (and for keys it lacks). An empty text shows the English one.

#include "platform/lang/TsiLang.h"

namespace builtintexts {

// The message dialog's button and window captions, and its check box.
inline constexpr qorvel::lang::BuiltInText MessageDlg[] = {
    {"IDS_1", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
    {"IDS_2", {"Yes", "Да", "Ja", "Oui", "Sí", "Sì", "はい"}},
    {"IDS_3", {"Yes to all", "Да для всех", "Ja für alle", "Oui à tous", "Sí a todo", "Sì a tutti", "すべてにはい"}},
    {"IDS_4", {"No", "Нет", "Nein", "Non", "No", "No", "いいえ"}},
    {"IDS_5",
     {"No to all", "Нет для всех", "Nein für alle", "Non à tous", "No a todo", "No a tutti", "すべてにいいえ"}},
    {"IDS_6", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "キャンセル"}},
    {"IDS_7", {"Abort", "Прервать", "Abbrechen", "Abandonner", "Anular", "Interrompi", "中止"}},
    {"IDS_8",
     {"Retry...", "Повторить...", "Wiederholen...", "Réessayer...", "Reintentar...", "Riprova...", "再試行..."}},
    {"IDS_9", {"Ignore", "Пропустить", "Ignorieren", "Ignorer", "Omitir", "Ignora", "無視"}},
    {"IDS_10", {"Help", "Справка", "Hilfe", "Aide", "Ayuda", "Guida", "ヘルプ"}},
    {"IDS_11", {"All", "Все", "Alle", "Tous", "Todo", "Tutti", "すべて"}},
    {"IDS_18", {"Save", "Сохранить", "Speichern", "Enregistrer", "Guardar", "Salva", "保存する"}},
    {"IDS_19",
     {"Save all", "Сохранить все", "Alles speichern", "Enregistrer tout", "Guardar todo", "Salva tutto",
      "すべてを保存する"}},
    {"IDS_20",
     {"Save as...", "Сохранить как...", "Speichern unter...", "Enregistrer sous...", "Guardar como...",
      "Salva con nome...", "名前を付けて保存..."}},
    {"IDS_21",
     {"Not save", "Не сохранять", "Nicht speichern", "Ne pas enregistrer", "No guardar", "Non salvare", "保存しない"}},
    {"IDS_22", {"Open", "Открыть", "Öffnen", "Ouvrir", "Abrir", "Apri", "開く"}},
    {"IDS_23",
     {"Open folder", "Открыть папку", "Ordner öffnen", "Ouvrir le dossier", "Abrir carpeta", "Apri cartella",
      "フォルダーを開く"}},
    {"IDS_25", {"Retry", "Повторить", "Wiederholen", "Réessayer", "Reintentar", "Riprova", "再試行"}},
    {"IDS_33", {"Warning", "Внимание", "Warnung", "Attention", "Atención", "Avviso", "警告"}},
    {"IDS_34", {"Error", "Ошибка", "Fehler", "Erreur", "Error", "Errore", "エラー"}},
    {"IDS_35", {"Information", "Информация", "Information", "Information", "Información", "Informazione", "情報"}},
    {"IDS_36", {"Confirmation", "Подтверждение", "Bestätigung", "Confirmation", "Confirmación", "Conferma", "確認"}},
    {"chbCheck.Caption",
     {"Don't show this message again", "Больше не показывать это сообщение", "Diese Meldung nicht mehr anzeigen",
      "Ne plus afficher ce message", "No volver a mostrar este mensaje", "Non visualizzare più questo messaggio",
      "今後このメッセージを表示しない"}},
};

// The about box's version and caption prefixes.
inline constexpr qorvel::lang::BuiltInText About[] = {
    {"IDS_7", {"Version ", "Версия", "Version", "Version", "Versión", "Versione", "バージョン "}},
    {"IDS_12", {"About ", "О программе ", "Über ", "À propos de ", "Acerca de ", "Info su ", "バージョン情報: "}},
};

// The captions of the standard message boxes: four types and eleven buttons.
inline constexpr qorvel::lang::BuiltInText MessageBoxes[] = {
    {"SMsgDlgWarning", {"Warning", "Внимание", "Warnung", "Attention", "Atención", "Avviso", "警告"}},
    {"SMsgDlgError", {"Error", "Ошибка", "Fehler", "Erreur", "Error", "Errore", "エラー"}},
    {"SMsgDlgInformation",
     {"Information", "Информация", "Information", "Information", "Información", "Informazione", "情報"}},
    {"SMsgDlgConfirm",
     {"Confirmation", "Подтверждение", "Bestätigung", "Confirmation", "Confirmación", "Conferma", "確認"}},
    {"SMsgDlgYes", {"Yes", "Да", "Ja", "Oui", "Sí", "Sì", "はい"}},
    {"SMsgDlgNo", {"No", "Нет", "Nein", "Non", "No", "No", "いいえ"}},
    {"SMsgDlgOK", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
    {"SMsgDlgCancel", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "キャンセル"}},
    {"SMsgDlgHelp", {"Help", "Справка", "Hilfe", "Aide", "Ayuda", "Guida", "ヘルプ"}},
    {"SMsgDlgAbort", {"Abort", "Прервать", "Abbrechen", "Abandonner", "Anular", "Interrompi", "中止"}},
    {"SMsgDlgRetry", {"Retry", "Повторить", "Wiederholen", "Réessayer", "Reintentar", "Riprova", "再試行"}},
    {"SMsgDlgIgnore", {"Ignore", "Пропустить", "Ignorieren", "Ignorer", "Omitir", "Ignora", "無視"}},
    {"SMsgDlgAll", {"All", "Все", "Alle", "Tous", "Todo", "Tutti", "すべて"}},
    {"SMsgDlgNoToAll",
     {"No to all", "Нет для всех", "Nein für alle", "Non à tous", "No a todo", "No a tutti", "すべてにいいえ"}},
    {"SMsgDlgYesToAll",
     {"Yes to all", "Да для всех", "Ja für alle", "Oui à tous", "Sí a todo", "Sì a tutti", "すべてにはい"}},
};

}  // namespace builtintexts
