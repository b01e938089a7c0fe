#pragma once

// The odontogram report: one saved chart as an A4 PDF with a header (date, clinic logo,
// title "ODONTOGRAMA", patient), the chart picture and the table of tooth annotations.
// A table too long for the first page continues on further pages with its header row
// repeated.

#include "clinica_desktop/core/json_io.h"

#include <QDateTime>
#include <QString>

namespace export_pdf {

// Writes "ficha_odontograma_{ts}.pdf" (ts = local time now, "%Y%m%d_%H%M%S") into
// `base_dir` (created with its parents when missing) and returns its path; a file of the
// same name is replaced.
//   paciente           the patient's display name (trimmed)
//   png_snapshot_path  the chart picture; missing or unreadable: left out
//   marcacoes          the annotations to print, in order: a JSON array of objects with
//                      `dente`, `modo`, `texto`, `ts` (null counts as an empty list)
//   logo_path          the clinic logo, optional; missing or unreadable: left out
// Raises (std::exception: core::ErroArquivo, pdf::ErroPdf, std::runtime_error) when the
// folder or the file cannot be written or an annotation holds a value that is not text.
QString exportar_ficha_pdf(const QString& paciente, const QString& png_snapshot_path, const core::Json& marcacoes,
                           const QString& base_dir, const QString& logo_path = {});

// The same with the moment of the export given (used for the file name and the date line).
QString exportar_ficha_pdf_em(const QDateTime& agora, const QString& paciente, const QString& png_snapshot_path,
                              const core::Json& marcacoes, const QString& base_dir, const QString& logo_path = {});

// Millimetres to points.
double _mm(double v);
// Text trimmed at both ends; null or missing gives empty text; any other non-text value
// raises std::runtime_error.
QString _safe_str(const core::Json& valor);
// "%d/%m/%Y %H:%M" (15/03/2024 14:25).
QString _format_datetime(const QDateTime& dt);
// An annotation's `ts` as printed: the date and time when it reads as an ISO 8601 date or
// date and time (a date alone gives 00:00), else the text as stored.
QString formatar_ts(const QString& ts);
// "infantil" -> "Infantil": first letter upper case, the rest lower case.
QString capitalizar(const QString& s);

}  // namespace export_pdf
