#include "fixture.h"

#include "common/codepage.h"
#include "tempdir.h"

#include <filesystem>

namespace lumio::test {

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::filesystem::path(LUMIO_TEST_FIXTURES) / name);
}

std::string Sjis(const std::string& utf8)
{
    return Utf8ToCp932(utf8);
}

} // namespace lumio::test
