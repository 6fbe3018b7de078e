/*
 * Derives the names of files kept beside an output. The journal appends to the whole name, while
 * the report page and difference files replace the extension: for "out/list.csv" they give
 * "out/list.csv.journal" and "out/list_レポート.html".
 */
#include "engine/model/besidenames.h"

namespace lumio {
namespace {

std::filesystem::path Beside(const std::filesystem::path& output, const char* suffix)
{
    std::filesystem::path name = output.stem();
    name += suffix;
    return output.parent_path() / name;
}

} // namespace

std::filesystem::path JournalPathFor(const std::filesystem::path& output)
{
    std::filesystem::path path = output;
    path += ".journal";
    return path;
}

std::filesystem::path ReportPagePathFor(const std::filesystem::path& output)
{
    std::filesystem::path name = output.stem();
    name += "_レポート.html";
    return output.parent_path() / name;
}

DifferenceFilePaths DifferenceFilesOf(const std::filesystem::path& output)
{
    return {Beside(output, "_新規.csv"), Beside(output, "_変更.csv"), Beside(output, "_未掲載.csv")};
}

std::string ContactOutputPath(const std::string& inputPath)
{
    const std::size_t slash = inputPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t nameEnd = inputPath.size();
    // Only the last four bytes are lower-cased and compared, so "DATA.CSV" drops its extension; a
    // file name under four bytes keeps all of it.
    if (nameEnd - nameStart >= 4) {
        std::string extension = inputPath.substr(nameEnd - 4);
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (extension == ".csv")
            nameEnd -= 4;
    }
    return inputPath.substr(0, nameEnd) + "_連絡先.csv";
}

std::string ContactJournalPath(const std::string& outputPath)
{
    return outputPath + ".journal";
}

} // namespace lumio
