#pragma once
#include <QString>

namespace comum {

// Writes one console line (UTF-8, newline added) to standard output and flushes it,
// so lines from both programs appear in order even when output is piped.
void log_linha(const QString& linha);

}  // namespace comum
