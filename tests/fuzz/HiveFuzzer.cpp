// libFuzzer target for the registry hive files. What the reader accepts, written back and
// read again, must give the same keys and values, and writing is a fixed point.
#include "platform/registry/HiveData.h"

#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzzsupport::check;
using qorvel::registry::HiveData;

namespace {

// Every key reachable from the root by subKeyNames, depth first, with its values.
void walk(const HiveData& hive, const std::string& path, std::vector<const HiveData::Key*>& out, int depth)
{
    check(depth < 10000);
    const HiveData::Key* key = hive.findKey(path);
    check(key != nullptr || path.empty());
    if (key) out.push_back(key);
    for (const auto& name : hive.subKeyNames(path)) {
        check(!name.empty());
        walk(hive, path.empty() ? name : path + "\\" + name, out, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HiveData hive = HiveData::parse(text);
    const std::string written = hive.serialise();
    const HiveData again = HiveData::parse(written);
    check(again.serialise() == written);

    std::vector<const HiveData::Key*> first, second;
    walk(hive, "", first, 0);
    walk(again, "", second, 0);
    check(first.size() == second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        check(HiveData::fold(first[i]->path) == HiveData::fold(second[i]->path));
        check(first[i]->values.size() == second[i]->values.size());
        for (std::size_t v = 0; v < first[i]->values.size(); ++v) {
            check(first[i]->values[v].name == second[i]->values[v].name);
            check(first[i]->values[v].value == second[i]->values[v].value);
        }
    }
    return 0;
}
