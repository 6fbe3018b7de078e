// What the runner's end-to-end tests share: the engine's reply fixtures, and what the
// runner left behind (it touched nothing, it spoke JSON).
#pragma once

#include "fixture.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lumio::test {

// Every entry under `dir` (relative path to its bytes, or a mark for a folder or a link),
// without the runner folder's own stdout.txt and stderr.txt.
inline std::map<std::string, std::string> FolderEntries(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        if (name == "stdout.txt" || name == "stderr.txt")
            continue;
        if (entry.is_symlink())
            entries[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "folder";
        else
            entries[name] = ReadFileBytes(entry.path());
    }
    return entries;
}

// Makes `folder` readable and not writable (root writes into it all the same).
inline void MakeReadOnlyFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

// True when `bytes` are well-formed UTF-8.
inline bool IsUtf8(const std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError() && text.size() <= static_cast<qsizetype>(bytes.size());
}

// Each line of `text` as a JSON object; a line that is not one (or not UTF-8) fails the test.
inline std::vector<QJsonObject> JsonLines(const std::string& text)
{
    std::vector<QJsonObject> objects;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(IsUtf8(line)) << line;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_TRUE(error.error == QJsonParseError::NoError && document.isObject()) << line;
        objects.push_back(document.object());
    }
    EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
    return objects;
}

// A text or a number of `object` by its key (a number -1 when missing).
inline std::string JsonText(const QJsonObject& object, const char* key)
{
    return object[QString::fromLatin1(key)].toString().toStdString();
}
inline int JsonNumber(const QJsonObject& object, const char* key)
{
    return object[QString::fromLatin1(key)].toInt(-1);
}

} // namespace lumio::test
