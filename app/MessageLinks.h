#pragma once

#include <QString>

#include <string_view>
#include <vector>

// Web and mail addresses in a message: found in its plain text, shown as links, and opened
// only when they are http, https or mailto addresses.
namespace MessageLinks {

struct Link {
    qsizetype start = 0;  // in the text, in UTF-16 units
    qsizetype length = 0;
    QString target;  // what a click opens ("www." gains "http://")
};

// The addresses in `text`: "http://", "https://", "mailto:" and "www." up to the next blank,
// without the punctuation that ends a sentence or closes a bracket.
std::vector<Link> FindLinks(const QString& text);

// True for an address a click may open: http, https or mailto, and nothing that could pass for
// an option of the program that opens it.
bool IsOpenable(std::string_view url);

}  // namespace MessageLinks
