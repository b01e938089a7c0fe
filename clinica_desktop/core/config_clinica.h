#pragma once

// The clinic's identity (clinica.json) and its logo (logo.png) under dados_local/config,
// without any widget: paths, reading and writing the settings, and the checks and
// conversion of an image chosen as the logo.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace config_clinica {

// The six settings, in the order they are written. Every value is text.
struct ConfigClinica {
    QString nome_clinica;
    QString telefone;
    QString email;
    QString endereco;
    QString nome_dentista;
    QString cro;
};

// Keys of clinica.json in file order, with the member each one fills.
struct Campo {
    const char* chave;
    QString ConfigClinica::*membro;
};
inline constexpr Campo kCampos[] = {
    {"nome_clinica", &ConfigClinica::nome_clinica}, {"telefone", &ConfigClinica::telefone},
    {"email", &ConfigClinica::email},               {"endereco", &ConfigClinica::endereco},
    {"nome_dentista", &ConfigClinica::nome_dentista}, {"cro", &ConfigClinica::cro},
};

// dados_local/config and dados_local/config/logo are created at every call (ErroArquivo
// when they cannot be).
QString config_dir(const QString& base);
QString clinica_json_path(const QString& base);
QString logo_dir(const QString& base);
QString logo_png_path(const QString& base);
// The logo's path when the file exists, without creating any folder.
std::optional<QString> logo_existente(const QString& base);

// The settings in `caminho`: all empty when the file does not exist; the file's keys over
// them otherwise (other keys ignored, null as empty, numbers in their JSON form). Raises
// std::runtime_error, with the reason, when the file exists but cannot be read or is not a
// JSON object.
ConfigClinica ler_config(const QString& caminho);

// Writes exactly the six keys, trimmed, creating the folder; atomic, under the file's lock.
// Raises on failure (core::ArquivoOcupado when another computer holds the lock).
void gravar_config(const QString& caminho, const ConfigClinica& cfg);

// The settings screen's save. `mostrada` is what the form showed when it was filled,
// `formulario` what it holds now. Another computer may have saved the settings meanwhile: a
// key the user did not change here keeps the file's current value, a key the user changed
// takes the typed one. Returns what was written. Raises as gravar_config.
ConfigClinica gravar_config_do_formulario(const QString& caminho, const ConfigClinica& mostrada,
                                          const ConfigClinica& formulario);

// Deletes the logo, under its lock; nothing when there is none. Raises when it cannot.
void remover_logo(const QString& caminho);

constexpr qint64 kTamanhoMaximoLogo = 1048576;  // 1 MiB; exactly this size is accepted

// The first check a chosen file fails, as the message the user sees, or nothing when the
// file may be imported: missing file, extension other than png/jpg/jpeg (any case), size
// above 1 MiB (skipped when the size cannot be read).
std::optional<QString> verificar_logo(const QString& caminho);

// Whether the image (given by its file bytes) must become RGBA before it is stored: every
// pixel format but 8-bit RGB and 8-bit RGBA does (palette, greyscale, CMYK, 16-bit...).
bool precisa_rgba(const QByteArray& bytes, const QImage& decodificada);

// Whether JPEG files can be decoded by this build (PNG always can), and the message for
// a JPEG chosen when they cannot.
bool jpeg_disponivel();
bool eh_jpeg(const QString& caminho);
QString mensagem_sem_jpeg();

// Decodes `origem`, converts it to RGBA when needed, and writes it as PNG to `destino`
// (atomically, replacing the old logo). Raises std::runtime_error / core::ErroArquivo with
// the reason on any failure (unreadable or undecodable file, logo not writable).
void gravar_logo(const QString& origem, const QString& destino);

}  // namespace config_clinica
