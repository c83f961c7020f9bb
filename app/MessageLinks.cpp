#include "app/MessageLinks.h"

#include <QRegularExpression>
#include <QUrl>

namespace MessageLinks {

std::vector<Link> FindLinks(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(R"((?:https?://|mailto:|www\.)[^\s<>"]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QString trailing = QStringLiteral(".,;:!?'\")]}>");
    std::vector<Link> links;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        QString found = match.captured();
        while (!found.isEmpty() && trailing.contains(found.back())) found.chop(1);
        if (found.endsWith(QStringLiteral("://")) ||
            found.compare(QStringLiteral("mailto:"), Qt::CaseInsensitive) == 0 ||
            found.compare(QStringLiteral("www."), Qt::CaseInsensitive) == 0)
            continue;
        QString target =
            found.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + found : found;
        links.push_back({match.capturedStart(), found.size(), target});
    }
    return links;
}

bool IsOpenable(std::string_view url)
{
    const QUrl parsed(QString::fromUtf8(url.data(), qsizetype(url.size())), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    // A path that starts with '-' is refused, so the address cannot pass as an option to the mail
    // program.
    if (scheme == QLatin1String("mailto")) return !parsed.path().isEmpty() && !parsed.path().startsWith('-');
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

}  // namespace MessageLinks
