#pragma once

// The clinic's identity (clinica.json) and its logo (logo.png) under dados_local/config,
// without any widget: paths, reading and writing the settings, and the checks and
// conversion of an image chosen as the logo.

#include <QByteArray>
#include <QImage>
#include <QSize>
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

// A photo straight from a phone or a camera is welcome: it is made small on import.
constexpr qint64 kTamanhoMaximoLogo = 20 * 1048576;  // 20 MiB; exactly this size is accepted
// The stored logo's longest side: the documents print it a few centimetres wide, for which
// this is sharp even on paper, and every PDF and backup carries it.
constexpr int kLadoMaximoLogo = 600;
// Images with more pixels than this are refused before they are decoded: a small file can
// claim a huge picture and take all the memory (64 million pixels, 256 MB once decoded).
constexpr qint64 kPixelsMaximosLogo = 64LL * 1024 * 1024;

// The first check a chosen file fails, as the message the user sees, or nothing when the
// file may be imported: missing file, extension other than png/jpg/jpeg (any case), size
// above 20 MiB (skipped when the size cannot be read).
std::optional<QString> verificar_logo(const QString& caminho);

// Whether the image (given by its file bytes) must become RGBA before it is stored: every
// pixel format but 8-bit RGB and 8-bit RGBA does (palette, greyscale, CMYK, 16-bit...).
bool precisa_rgba(const QByteArray& bytes, const QImage& decodificada);

// Whether JPEG files can be decoded by this build (PNG always can), and the message for
// a JPEG chosen when they cannot.
bool jpeg_disponivel();
bool eh_jpeg(const QString& caminho);
QString mensagem_sem_jpeg();

// The size a logo of `original` pixels is stored at: the same proportions, the longest side
// at most `lado_maximo` (never enlarged, never below one pixel).
QSize tamanho_do_logo(QSize original, int lado_maximo = kLadoMaximoLogo);

// Decodes `origem` (a large photo straight at its reduced size, see tamanho_do_logo),
// converts it to RGBA when needed, and writes it as PNG to `destino` (atomically, replacing
// the old logo). It may take a second or two on a large photo: call it off the window's
// thread. Raises std::runtime_error / core::ErroArquivo with the reason on any failure
// (unreadable or undecodable file, too many pixels, logo not writable).
void gravar_logo(const QString& origem, const QString& destino);

}  // namespace config_clinica
