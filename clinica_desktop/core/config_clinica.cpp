/*
 * Reads and saves the clinic's registration as a JSON file and its logo as a PNG, both under the
 * configuration folder of a base. The kCampos table pairs each JSON key with a member of
 * ConfigClinica and drives reading, merging and writing alike. Saves go through
 * core::alterar_sob_trava, whose callback gives the bytes to store. A logo is checked by name and
 * size in verificar_logo, then gravar_logo decodes, shrinks and encodes it again. Failures are
 * thrown as std::runtime_error with a text, while verificar_logo returns its message.
 */
#include "clinica_desktop/core/config_clinica.h"

#include "clinica_desktop/core/json_io.h"
#include "clinica_desktop/core/storage.h"
#include "clinica_desktop/core/trava.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <stdexcept>

namespace config_clinica {

QString config_dir(const QString& base) { return storage::config_root(base); }

QString clinica_json_path(const QString& base) { return QDir(config_dir(base)).filePath(QStringLiteral("clinica.json")); }

// Asks for the folder to be created even when only the path is wanted, and logo_png_path does so
// through it.
QString logo_dir(const QString& base) {
    const QString p = QDir(config_dir(base)).filePath(QStringLiteral("logo"));
    storage::criar_pasta(p);
    return p;
}

QString logo_png_path(const QString& base) { return QDir(logo_dir(base)).filePath(QStringLiteral("logo.png")); }

// Builds the path through storage::caminho_dados, since logo_png_path would ask for the folder to
// be created just to look for a file.
std::optional<QString> logo_existente(const QString& base) {
    const QString p = storage::caminho_dados(base, {QStringLiteral("config/logo/logo.png")});
    if (QFileInfo(p).isFile()) return p;
    return std::nullopt;
}

ConfigClinica ler_config(const QString& caminho) {
    ConfigClinica cfg;
    // No file means nothing was registered yet, which is not an error: the default values are
    // returned. A file that exists but cannot be opened, or holds no JSON object, throws instead.
    if (!QFileInfo::exists(caminho)) return cfg;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const QByteArray bytes = f.readAll();
    const core::Json obj = core::analisar_json(bytes);
    if (!obj.is_object()) throw std::runtime_error("o arquivo não contém um objeto JSON");
    for (const Campo& c : kCampos) cfg.*(c.membro) = core::texto_json(obj, c.chave);
    return cfg;
}

namespace {

const QString kDescricaoConfig = QStringLiteral("O cadastro da clínica");
const QString kDescricaoLogo = QStringLiteral("O logo da clínica");

// Starts from an empty object, so the file ends up with the keys of kCampos and no others. Values
// are trimmed here for both ways of saving.
QByteArray bytes_config(const ConfigClinica& cfg) {
    core::Json obj = core::Json::object();
    for (const Campo& c : kCampos) obj[c.chave] = core::u8((cfg.*(c.membro)).trimmed());
    return core::serializar_json(obj);
}

}  // namespace

// Replaces the whole registration with `cfg`. What the file held is ignored, so the bytes can be
// made before the lock is taken.
void gravar_config(const QString& caminho, const ConfigClinica& cfg) {
    storage::criar_pasta(QFileInfo(caminho).absolutePath());
    const QByteArray bytes = bytes_config(cfg);
    core::alterar_sob_trava(caminho, kDescricaoConfig, [&](const core::LeituraArquivo&) { return bytes; });
}

// Merges the form with changes saved elsewhere since it was opened. If the form showed phone 1111,
// the file now says 2222 and the user typed only a new address, the phone stays 2222 and the
// address is the typed one. Returns what was written, so the caller can show the merged values.
ConfigClinica gravar_config_do_formulario(const QString& caminho, const ConfigClinica& mostrada,
                                          const ConfigClinica& formulario) {
    storage::criar_pasta(QFileInfo(caminho).absolutePath());
    ConfigClinica gravada;
    // Fenced under the lock: the fields not typed here come from the file as it is at the commit.
    core::alterar_sob_trava(caminho, kDescricaoConfig, [&](const core::LeituraArquivo&) -> std::optional<QByteArray> {
        ConfigClinica atual;
        try {
            atual = ler_config(caminho);
        } catch (const std::exception&) {
            // An unreadable file holds nothing to keep: the form's values replace it.
            atual = mostrada;
        }
        for (const Campo& c : kCampos) {
            const QString& digitado = formulario.*(c.membro);
            // Compared with what the form showed, not with the file. Extra spaces at the ends are
            // no change, but emptying a field is one, and the empty value is saved.
            const bool mudou_aqui = digitado.trimmed() != (mostrada.*(c.membro)).trimmed();
            gravada.*(c.membro) = (mudou_aqui ? digitado : atual.*(c.membro)).trimmed();
        }
        return bytes_config(gravada);
    });
    return gravada;
}

void remover_logo(const QString& caminho) {
    if (!QFileInfo::exists(caminho)) return;
    const core::TravaArquivo trava(caminho, kDescricaoLogo);
    QFile f(caminho);
    // Looked for again under the lock, since another computer may have removed it after the first
    // test; a logo already gone is no error.
    if (f.exists() && !f.remove()) throw std::runtime_error(f.errorString().toStdString());
}

// Returns the message for the user, or nullopt when the file may be tried. It goes by the
// extension only; the content is first examined by gravar_logo.
std::optional<QString> verificar_logo(const QString& caminho) {
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || !info.exists() || !info.isFile()) return QStringLiteral("Arquivo não encontrado.");
    const QString ext = info.suffix().toLower();
    if (ext != QLatin1String("jpg") && ext != QLatin1String("jpeg") && ext != QLatin1String("png"))
        return QStringLiteral("Formato inválido. Use PNG ou JPG.");
    // QFileInfo gives 0 when the size cannot be read; such a file is let through here and
    // the import itself reports it if it cannot be read.
    if (info.size() > kTamanhoMaximoLogo) return QStringLiteral("Arquivo maior que 20 MB. Escolha uma imagem menor.");
    return std::nullopt;
}

namespace {

// Pixel format of the file itself, read from its header: PNG (bit depth and colour type
// of IHDR) or JPEG (precision and component count of the frame header). nullopt when the
// header is neither or cannot be read.
std::optional<bool> rgb_8bit_no_cabecalho(const QByteArray& b) {
    // char may be signed, and a byte 0xFF would then read as -1 and never equal a marker.
    const auto u = [&](qsizetype i) { return static_cast<unsigned char>(b.at(i)); };
    // The signature takes 8 bytes and the chunk length 4, so "IHDR" stands at 12. Width and height
    // fill 16 to 23, leaving the bit depth at 24 and the colour type at 25, hence the 26 bytes
    // required.
    if (b.size() >= 26 && b.startsWith("\x89PNG\r\n\x1a\n") && b.mid(12, 4) == "IHDR") {
        const int profundidade = u(24);
        const int tipo = u(25);
        // Types 2 and 6 are RGB and RGB with alpha. Palette, grey and 16-bit images give false.
        return profundidade == 8 && (tipo == 2 || tipo == 6);
    }
    if (b.size() >= 4 && u(0) == 0xFF && u(1) == 0xD8) {
        qsizetype i = 2;
        while (i + 4 <= b.size()) {
            if (u(i) != 0xFF) return std::nullopt;
            const int marca = u(i + 1);
            if (marca == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            // These markers stand alone, with no length after them, so only their two bytes are
            // skipped.
            if (marca == 0xD8 || marca == 0x01 || (marca >= 0xD0 && marca <= 0xD7)) {
                i += 2;
                continue;
            }
            const int comprimento = (u(i + 2) << 8) | u(i + 3);
            // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC
            // (arithmetic coding), which would give meaningless precision and component values.
            const bool sof = marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC;
            if (sof) {
                // After the marker and the length come precision at i+4, height and width in four
                // bytes, and the component count at i+9, so ten bytes must be present.
                if (i + 10 > b.size()) return std::nullopt;
                const int precisao = u(i + 4);
                const int componentes = u(i + 9);
                return precisao == 8 && componentes == 3;
            }
            // Compressed data follows DA, so no frame header can be read beyond it. A length below
            // 2 is malformed, as it counts its own two bytes.
            if (marca == 0xDA || comprimento < 2) return std::nullopt;
            // The length leaves out the marker: a segment at offset 2 with length 16 is followed
            // by the next one at 20.
            i += 2 + comprimento;
        }
    }
    return std::nullopt;
}

}  // namespace

bool eh_jpeg(const QString& caminho) {
    const QString ext = QFileInfo(caminho).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

// The file's header decides when it can be read, because the decoder may deliver a format other
// than the stored one. The format of the decoded image is only the fallback.
bool precisa_rgba(const QByteArray& bytes, const QImage& img) {
    if (const auto rgb = rgb_8bit_no_cabecalho(bytes)) return !*rgb;
    switch (img.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBX8888:
            return false;
        default:
            return true;
    }
}

bool jpeg_disponivel() { return QImageReader::supportedImageFormats().contains("jpeg"); }

QString mensagem_sem_jpeg() {
    return QStringLiteral(
        "Converter JPG em PNG requer o suporte a JPEG do Qt (plugin qjpeg), que não está instalado. "
        "Instale o pacote de plugins de imagem do Qt 6 (no Debian: libqt6gui6).\n\nOu selecione um arquivo PNG.");
}

QSize tamanho_do_logo(QSize original, int lado_maximo) {
    const int maior = std::max(original.width(), original.height());
    // Never enlarges. An empty or invalid size, such as the one a reader gives when the header
    // does not tell, comes back unchanged, which also keeps the division below away from zero.
    if (original.isEmpty() || lado_maximo <= 0 || maior <= lado_maximo) return original;
    // The longest side becomes exactly lado_maximo; the other is rounded, at least one pixel.
    const auto escalar = [&](int v) {
        // Adding half the divisor rounds to nearest: 4000x3000 with a limit of 1000 gives
        // 1000x750. A 4000x1 strip would round to height 0, so 1 is the minimum. The product is
        // made in 64 bits so that it cannot overflow an int.
        return std::max(1, static_cast<int>((static_cast<qint64>(v) * lado_maximo + maior / 2) / maior));
    };
    return {escalar(original.width()), escalar(original.height())};
}

void gravar_logo(const QString& origem, const QString& destino) {
    QFile f(origem);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const QByteArray bytes = f.readAll();
    f.close();
    storage::criar_pasta(QFileInfo(destino).absolutePath());

    QBuffer entrada;
    entrada.setData(bytes);
    entrada.open(QIODevice::ReadOnly);
    QImageReader leitor(&entrada);
    // The buffer has no file name to go by, and a JPEG named .png is still decoded as what it is.
    leitor.setDecideFormatFromContent(true);
    // The size the file's header claims, before anything is decoded.
    const QSize declarado = leitor.size();
    if (declarado.isValid() && static_cast<qint64>(declarado.width()) * declarado.height() > kPixelsMaximosLogo)
        throw std::runtime_error(QStringLiteral("imagem grande demais: %1 x %2 pixels")
                                     .arg(declarado.width())
                                     .arg(declarado.height())
                                     .toStdString());
    // A large photo is decoded straight at the stored size: the JPEG decoder then skips most
    // of the work, and a 4000x3000 photo never exists in memory at full size.
    const QSize reduzido = tamanho_do_logo(declarado);
    if (declarado.isValid() && reduzido != declarado) leitor.setScaledSize(reduzido);
    QImage img = leitor.read();
    if (img.isNull())
        throw std::runtime_error(QStringLiteral("imagem ilegível: %1").arg(leitor.errorString()).toStdString());
    // Whatever the header said (some files do not say), the stored logo is never larger.
    if (const QSize final = tamanho_do_logo(img.size()); final != img.size())
        img = img.scaled(final, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Judged by the original bytes, not by the reduced image. Either way the image ends up as
    // RGB32 or ARGB32 before it is encoded.
    if (precisa_rgba(bytes, img)) {
        img = img.convertToFormat(QImage::Format_ARGB32);
    } else if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32) {
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    // The PNG is made entirely in memory, before the lock is taken, so an image that fails to
    // decode or encode leaves the stored logo untouched.
    QByteArray png;
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&saida, "png");
    escritor.setQuality(0);  // smallest file: the strongest compression
    escritor.setOptimizedWrite(true);
    if (!escritor.write(img))
        throw std::runtime_error(QStringLiteral("falha ao codificar PNG: %1").arg(escritor.errorString()).toStdString());
    core::alterar_sob_trava(destino, kDescricaoLogo, [&](const core::LeituraArquivo&) { return png; });
}

}  // namespace config_clinica
