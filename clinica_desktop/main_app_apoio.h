#pragma once
// Small helpers shared by the main window's source files.

#include <QApplication>
#include <QString>
#include <exception>

namespace main_app_apoio {

// An exception's text, for the log and for messages.
inline QString erro_de(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A busy cursor for the length of a synchronous step (it blocks the window for that time).
struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

}  // namespace main_app_apoio
