/*
 * Writes a line to standard output by byte count, so embedded nulls do not end it.
 */
#include "comum/log.h"

#include <cstdio>

namespace comum {

void log_linha(const QString& linha) {
    const QByteArray bytes = linha.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace comum
