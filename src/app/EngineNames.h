#pragma once
// File names as the engine reads them: in the local 8-bit encoding, so that
// names outside Latin-1 reach the file system unchanged.

#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

inline std::string EngineName(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

inline std::vector<std::string> EngineNames(const QStringList& files)
{
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const QString& file : files)
        names.push_back(EngineName(file));
    return names;
}
