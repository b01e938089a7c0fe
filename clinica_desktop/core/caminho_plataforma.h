#pragma once
// A path as the platform layer takes and gives it (plataforma/*.h): UTF-8 on Windows, whose
// wide-character calls it is converted for, and the system's file name bytes elsewhere.
#include <QString>
#include <string>

namespace core {

std::string caminho_plataforma(const QString& caminho);
QString de_caminho_plataforma(const std::string& caminho);

}  // namespace core
