#pragma once

// The whole program as its entry point builds it (real engine, catalogue, skin and language
// file), and a driver that takes it through the wizard the way a user does: mouse clicks and
// key presses on the visible controls, and the modal dialogs answered by clicking in them.
// Message boxes go through the window's message hooks and are answered from a queue.
// Shared by the media tests and the benchmark; no test framework in here.

#include "app/MessageDlgLayout.h"
#include "app/TLanguageData.h"
#include "app/TSkinData.h"
#include "app/tagTQorvelMsgDlgParams.h"
#include "converter/ConverterClasses.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/com/qt/QtOwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "settings/TfrmSavePreset.h"
#include "wizard/ProgramForms.h"
#include "wizard/TfrmMain.h"
#include "wizard/source/TfrmTitlesForm.h"

#include "controls/TNCTMultyTrim.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wizarddriver {

// Answers modal dialogs as they come up: each handler gets the next new modal window and
// acts on it with clicks and keys. A handler answering false leaves that dialog to the others
// (it is not the handler's kind, or not ready yet) and stays for a later one.
class ModalAnswerer {
public:
    using Handler = std::function<bool(QWidget*)>;

    ModalAnswerer()
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
        poll_.start();
    }
    void expect(Handler handler) { handlers_.push_back(std::move(handler)); }
    bool idle() const { return handlers_.empty(); }

private:
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) handled_ = nullptr;
        if (!modal || modal == handled_ || handlers_.empty() || busy_) return;
        busy_ = true;
        // The first handler that takes this dialog answers it and is done.
        for (size_t i = 0; i < handlers_.size(); ++i) {
            const Handler handler = handlers_[i];
            if (handler(modal)) {
                handlers_.erase(handlers_.begin() + std::ptrdiff_t(i));
                handled_ = modal;
                break;
            }
        }
        busy_ = false;
    }

    QTimer poll_;
    std::deque<Handler> handlers_;
    QPointer<QWidget> handled_;
    bool busy_ = false;
};

class WizardProgram {
public:
    struct Message {
        std::string text;
        TMsgDlgType type;
        int enterAnswer = mrNone;  // what the box answers to Enter: its focused button's result
    };

    // `arguments` without the program path; `executable` the path main would see (it locates
    // the skin, the language file and the catalogue).
    WizardProgram(const std::filesystem::path& executable, std::vector<std::string> arguments = {})
    {
        apartment_ = std::make_unique<com::ScopedApartment>(std::make_shared<com::QtOwnerThreadDispatcher>());
        qorvel::media::registerMediaClasses();
        qorvel::converter::registerConverterClasses();
        skin_ = std::make_unique<TSkinData>(executable);
        SkinData = skin_.get();
        language_ = std::make_unique<TLanguageData>(executable);
        LanguageData = language_.get();
        arguments.insert(arguments.begin(), executable.string());
        window_ = std::make_unique<TfrmMain>(arguments);
        dialogs_ = std::make_unique<ProgramDialogs>();
        window_->ShowMessage = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
            messages.push_back({text, type, focusedAnswer(MessageDlgLayout::StandardButtons(buttons), 0)});
            return nextAnswer(mrOk);
        };
        frmSavePreset->ShowMessage = window_->ShowMessage;
        // The completion message's default answer (0) closes it without starting anything.
        window_->ShowMessageEx = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtonsEx buttons,
                                        tagTQorvelMsgDlgParams* params) {
            const auto shown = MessageDlgLayout::ExtendedButtons(
                buttons, params ? params->ButtonCaptions : std::vector<std::string>{});
            messages.push_back({text, type, focusedAnswer(shown, params ? params->DefaultButton : 0)});
            return nextAnswer(0);
        };
    }
    ~WizardProgram()
    {
        window_.reset();
        dialogs_.reset();
        LanguageData = nullptr;
        language_.reset();
        SkinData = nullptr;
        skin_.reset();
        apartment_.reset();
    }
    WizardProgram(const WizardProgram&) = delete;
    WizardProgram& operator=(const WizardProgram&) = delete;

    TfrmMain& window() { return *window_; }

    // The messages shown so far, in one line, for the report of a way through that broke.
    std::string messagesShown() const
    {
        std::string all;
        for (const Message& m : messages) all += " | " + m.text;
        return all;
    }

    std::vector<Message> messages;
    std::deque<int> answers;  // for the message boxes, in order; the default when empty

private:
    // A box given no button shows OK.
    static int focusedAnswer(const std::vector<MessageDlgLayout::ButtonSpec>& buttons, int defaultIndex)
    {
        const auto focus = MessageDlgLayout::FocusIndex(defaultIndex, static_cast<int>(buttons.size()));
        return focus ? buttons[size_t(*focus)].modalResult : int(mrOk);
    }
    int nextAnswer(int fallback)
    {
        if (answers.empty()) return fallback;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::unique_ptr<com::ScopedApartment> apartment_;
    std::unique_ptr<TSkinData> skin_;
    std::unique_ptr<TLanguageData> language_;
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<ProgramDialogs> dialogs_;
};

// The user's steps. Each throws std::runtime_error when the window does not do what the user
// asked, so a test or the benchmark can report where the way through broke.
class WizardDriver {
public:
    explicit WizardDriver(TfrmMain& window) : w_(window) {}

    ModalAnswerer& modals() { return modals_; }

    // Shows the window and waits for its start-up work (the device tree filled).
    void start()
    {
        w_.show();
        waitFor(
            [&] {
                return w_.Pages().Device.spDeviceTreeView->topLevelItemCount() > 0 &&
                       w_.Pages().Source.btnBrowse->isEnabled();
            },
            20000, "the window's start-up");
    }

    // Waits for the source named on the command line, which the start-up work opens.
    void waitForCommandLineSource(int timeoutMs)
    {
        waitFor(
            [&] {
                return w_.State().Source.FSource && !w_.State().Source.FAnalysing && !w_.StartTimer->isActive() &&
                       w_.isEnabled();
            },
            timeoutMs, "the source named on the command line");
    }

    // Browse, then in the open dialog: the file type (1-based, as listed) and the file's path typed in.
    void openSource(const std::filesystem::path& file, int fileType = 1)
    {
        bool answered = false;
        modals_.expect([file, fileType, &answered](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Home);
                for (int i = 1; i < fileType; ++i) QTest::keyClick(types, Qt::Key_Down);
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return false;
            // The dialog fills the name field itself while it reads its folder: type once it
            // has settled, and try again when the typed name did not stay.
            QTest::qWait(100);
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QString::fromStdString(file.string()));
            QTest::qWait(50);
            if (name->text() != QString::fromStdString(file.string())) return false;
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) return false;
            answered = true;
            return true;
        });
        click(w_.Pages().Source.btnBrowse);
        waitFor([&] { return answered && w_.isEnabled() && !w_.State().Source.FAnalysing; }, 60000,
                "opening the source");
        if (w_.State().Source.FSourcePath.empty() || !w_.State().Source.FSource)
            throw std::runtime_error("the source did not open: " + file.string());
    }

    // Answers the DVD's title chooser, when it comes, with a click on title `title` (1-based) and OK.
    void chooseTitleWhenAsked(int title)
    {
        modals_.expect([title](QWidget* modal) {
            auto* chooser = qobject_cast<TfrmTitlesForm*>(modal);
            if (!chooser) return false;
            QTreeWidgetItem* row = chooser->lvTitles->topLevelItem(title - 1);
            if (!row) return false;
            chooser->lvTitles->scrollToItem(row);
            QTest::mouseClick(chooser->lvTitles->viewport(), Qt::LeftButton, {},
                              chooser->lvTitles->visualItemRect(row).center());
            QTest::mouseClick(chooser->btnOk, Qt::LeftButton);
            return true;
        });
    }

    // Picks entry `index` of a closed drop-down list with the keyboard, as a user tabbing through does.
    void chooseInList(QComboBox* list, int index)
    {
        if (index < 0 || index >= list->count())
            throw std::runtime_error("no such entry in " + list->objectName().toStdString());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    void chooseInList(QComboBox* list, const QString& text) { chooseInList(list, list->findText(text)); }

    // Clicks the device's row in the device tree, opening its category first when closed.
    void pickDevice(const QString& name)
    {
        QTreeWidget* tree = w_.Pages().Device.spDeviceTreeView;
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) throw std::runtime_error("no device " + name.toStdString());
        QTreeWidgetItem* row = found.front();
        if (QTreeWidgetItem* category = row->parent(); category && !category->isExpanded()) {
            tree->scrollToItem(category);
            QCoreApplication::processEvents();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(category).center());
        }
        tree->scrollToItem(row);
        QCoreApplication::processEvents();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        if (tree->currentItem() != row) throw std::runtime_error("the click did not select " + name.toStdString());
    }

    // Types `name` over the output file name.
    void nameOutput(const QString& name)
    {
        w_.Pages().Output.txtFileName->setFocus();
        QTest::keyClick(w_.Pages().Output.txtFileName, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w_.Pages().Output.txtFileName, name);
    }

    // Next, expecting the wizard to move to `step`.
    void next(WizardStep step)
    {
        click(w_.btnNext);
        waitFor([&] { return w_.State().Window.FCurrentStep == step; }, 10000, "the step after Next");
    }

    // From the parameters step: on to the destination, the output named, and the job converted
    // to the completion step.
    void convertAs(const QString& name, int timeoutMs)
    {
        next(WizardStep::Destination);
        nameOutput(name);
        next(WizardStep::Progress);
        waitForCompletion(timeoutMs);
    }

    // Waits until the converter has said it stopped.
    void waitForConversionEnd(int timeoutMs)
    {
        waitFor([&] { return !w_.State().Run.FConverting; }, timeoutMs, "the conversion's end");
    }

    // Waits until the run ended and the completion stage is through (back on the first step).
    void waitForCompletion(int timeoutMs)
    {
        waitFor(
            [&] {
                return !w_.State().Run.FConverting && w_.State().Window.FCurrentStep == WizardStep::Source &&
                       !w_.StartTimer->isActive();
            },
            timeoutMs, "the conversion's end");
        QCoreApplication::processEvents();
    }

    void click(QAbstractButton* button)
    {
        if (!button->isVisible() || !button->isEnabled())
            throw std::runtime_error(button->objectName().toStdString() + " cannot be clicked");
        QTest::mouseClick(button, Qt::LeftButton);
    }

private:
    // Runs the event loop, as the program's own loop would, until `done` holds.
    template <typename Condition>
    static void waitFor(Condition done, int timeoutMs, const char* what)
    {
        if (done()) return;
        QDeadlineTimer deadline(timeoutMs);
        QEventLoop loop;
        QTimer check;
        check.setInterval(10);
        bool expired = false;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done()) {
                loop.quit();
            } else if (deadline.hasExpired()) {
                expired = true;
                loop.quit();
            }
        });
        check.start();
        loop.exec();
        if (expired) throw std::runtime_error(std::string("timed out waiting for ") + what);
    }

    TfrmMain& w_;
    ModalAnswerer modals_;
};

}  // namespace wizarddriver
