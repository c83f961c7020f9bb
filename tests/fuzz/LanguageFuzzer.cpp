// libFuzzer target for the language file reader. What it reads, written in the canonical form
// and read again, must give the same languages, forms, keys and texts; and the canonical form
// is a fixed point.
#include "platform/lang/LanguageFile.h"

#include "tests/fuzz/FuzzSupport.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzzsupport::check;
using qorvel::lang::LanguageFile;

namespace {

void checkSameContent(const LanguageFile& a, const LanguageFile& b)
{
    check(a.languages() == b.languages());
    check(a.forms() == b.forms());
    for (const auto& form : a.forms()) {
        check(a.keys(form) == b.keys(form));
        for (const auto& key : a.keys(form)) {
            const auto* ta = a.find(form, key);
            const auto* tb = b.find(form, key);
            check(ta && tb && *ta == *tb);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every damaged line is logged; at thousands of inputs a second that is all the run would do.
    QLoggingCategory::setFilterRules("*.warning=false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LanguageFile file = LanguageFile::parse(text);
    for (const auto& form : file.forms())
        for (const auto& key : file.keys(form)) check(file.find(form, key) != nullptr);

    const std::string canonical = file.format();
    const LanguageFile again = LanguageFile::parse(canonical);
    checkSameContent(file, again);
    check(again.format() == canonical);

    // Escaping is the part of the format a text's own bytes can upset.
    check(LanguageFile::unescape(LanguageFile::escape(text)) == text);
    return 0;
}
