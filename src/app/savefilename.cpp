#include "app/savefilename.h"

namespace lumio {

QString DefaultSaveFileName(int areaIndex, const QString& areaText)
{
    const QString prefix = areaIndex > 0 ? areaText + QLatin1Char('_') : QString();
    return prefix + QString::fromUtf8(kDefaultSaveName);
}

QString WithCsvExtension(const QString& path)
{
    // The extension belongs to the file name, not to a dotted folder above it.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= nameStart ? path.mid(dot) : QString();
    if (extension.compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1String(".csv");
}

} // namespace lumio
