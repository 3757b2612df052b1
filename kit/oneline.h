#pragma once

#include <QString>

// A kit file holds one field a line: a line break (CRLF, LF or CR) in a name becomes one blank.
inline QString oneLine(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace('\r', ' ')
        .replace('\n', ' ');
}
