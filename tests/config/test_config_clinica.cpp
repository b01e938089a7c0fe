// The clinic settings file and the checks and conversion of a chosen logo, without widgets.

#include "apoio.h"
#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/json_io.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace config_clinica;

namespace {

// Exercises the clinic settings JSON and the path a logo takes from its first check to the stored
// PNG. Tests that touch the disk each build their own BaseTemporaria, so no file passes from one
// test to another. The logo tests make their inputs with colorida and codificar or take ready
// samples through amostra. They then read the stored file's own header with cabecalho_png, because
// a decoded QImage no longer tells how the file was stored. Failures are expected as exceptions,
// with the previous logo compared byte for byte.
QString amostra(const char* nome) { return QStringLiteral(AMOSTRAS_DIR "/") + QString::fromLatin1(nome); }

// Colour type and bit depth from a PNG's IHDR.
struct Cabecalho {
    // The -1 defaults come back for bytes that are no PNG; they equal no expected value, so the
    // test fails instead of passing by chance.
    int profundidade = -1, tipo = -1;
    bool entrelacado = false;
};
// A PNG starts with 8 signature bytes, then the IHDR chunk: 4 bytes of length, 4 of type, width at
// 16, height at 20, depth at 24, colour type at 25 and interlace at 28. That is why 29 bytes are
// the least that can be read here.
Cabecalho cabecalho_png(const QByteArray& b) {
    if (b.size() < 29 || !b.startsWith("\x89PNG")) return {};
    return {static_cast<unsigned char>(b[24]), static_cast<unsigned char>(b[25]), b[28] != 0};
}
// The PNG standard's colour type numbers. A grey (0), palette (3) or grey with alpha (4) value in
// a stored logo would mean that it was not converted.
constexpr int kRgb = 2, kRgba = 6;

// A failed write marks the test as failed but does not stop it; the caller goes on with whatever
// bytes reached the buffer.
QByteArray codificar(const QImage& img, const char* formato) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, formato);
    EXPECT_TRUE(w.write(img)) << formato;
    return bytes;
}

// Filled as ARGB32 first and converted afterwards, so that each format starts from the same red;
// the greyscale formats turn it into a grey.
QImage colorida(QImage::Format f) {
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(qRgb(200, 30, 30));
    return img.convertToFormat(f);
}

TEST(ConfigClinica, ReadsWhatThereIsAndRaisesOnBrokenFiles) {
    apoio::BaseTemporaria base(false);
    const QString p = clinica_json_path(base.caminho());
    EXPECT_TRUE(p.endsWith("dados_local/config/clinica.json"));
    EXPECT_EQ(ler_config(p).nome_clinica, "");  // missing file: all empty

    // One case for each kind of value: an unknown key is ignored, null reads as empty, the number
    // 1234 becomes the text "1234", and the absent email stays empty.
    base.escrever("dados_local/config/clinica.json",
                  R"({"extra": 1, "nome_clinica": "Sorriso", "telefone": null, "cro": 1234})");
    const ConfigClinica c = ler_config(p);
    EXPECT_EQ(c.nome_clinica, "Sorriso");
    EXPECT_EQ(c.telefone, "");
    EXPECT_EQ(c.cro, "1234");
    EXPECT_EQ(c.email, "");

    // An empty file raises although a missing one does not. The array and the bare string are
    // valid JSON, so they show that the top level must also be an object.
    for (const char* ruim : {"{quebrado", "[1, 2]", "", "\"texto\""}) {
        base.escrever("dados_local/config/clinica.json", ruim);
        EXPECT_THROW(ler_config(p), std::runtime_error) << ruim;
    }
}

TEST(ConfigClinica, WritesExactlyTheSixKeysTrimmedInOrder) {
    apoio::BaseTemporaria base(false);
    const QString p = clinica_json_path(base.caminho());
    // The old file holds an unknown key and a cro that the new settings leave empty. Neither may
    // survive, since saving replaces the whole file and does not merge into it.
    base.escrever("dados_local/config/clinica.json", R"({"outra": "x", "cro": "1"})");
    ConfigClinica c;
    c.nome_clinica = "  Clínica São José  ";
    c.nome_dentista = "Dra. Ana\t";
    gravar_config(p, c);
    // Comparing bytes also fixes the two-space indent, accents written as UTF-8 rather than
    // escapes, and no line break at the end.
    EXPECT_EQ(base.ler("dados_local/config/clinica.json"),
              QByteArray("{\n  \"nome_clinica\": \"Clínica São José\",\n  \"telefone\": \"\",\n  \"email\": \"\",\n"
                         "  \"endereco\": \"\",\n  \"nome_dentista\": \"Dra. Ana\",\n  \"cro\": \"\"\n}"));
}

TEST(ConfigClinica, WriteFailureRaises) {
    apoio::BaseTemporaria base(false);
    base.escrever("dados_local/config/clinica.json/bloqueio", "x");  // a folder in the way
    EXPECT_ANY_THROW(gravar_config(clinica_json_path(base.caminho()), ConfigClinica{}));
}

TEST(LogoImport, ChecksInTheirOrder) {
    apoio::BaseTemporaria base(false);
    QByteArray png = codificar(colorida(QImage::Format_RGB32), "png");
    // Valid PNGs padded after their end to exact sizes around the limit.
    auto exato = [&](const char* nome, qint64 tamanho) {
        QByteArray b = png;
        // Decoders stop at the PNG's end chunk, so the zeros change only the file's size. A
        // tamanho below the PNG's own size would add nothing.
        b.append(QByteArray(tamanho - b.size(), '\0'));
        base.escrever(nome, b);
        return base.em(nome);
    };
    struct Caso {
        QString caminho;
        const char* mensagem;  // nullptr: accepted
    };
    base.escrever("LOGO.JPG", codificar(colorida(QImage::Format_RGB32), "jpg"));
    // Real PNG bytes under a .gif name: the refusal depends on the extension, not on the content.
    base.escrever("logo.gif", png);
    base.escrever("grande.gif", QByteArray(2000000, 'x'));  // extension is checked before size
    // The limit is inclusive: 20 * 1048576 = 20971520 bytes pass and one byte more is refused. The
    // upper-case extension of LOGO.JPG is accepted.
    const Caso casos[] = {
        {base.em("nao_existe.png"), "Arquivo não encontrado."},
        {base.em(""), "Arquivo não encontrado."},
        {base.em("logo.gif"), "Formato inválido. Use PNG ou JPG."},
        {base.em("grande.gif"), "Formato inválido. Use PNG ou JPG."},
        {exato("limite.png", 20 * 1048576), nullptr},
        {exato("acima.png", 20 * 1048576 + 1), "Arquivo maior que 20 MB. Escolha uma imagem menor."},
        {base.em("LOGO.JPG"), nullptr},
    };
    for (const Caso& c : casos) {
        const auto r = verificar_logo(c.caminho);
        // A value is the refusal's message and no value means accepted, so the ASSERT has to come
        // before the dereference.
        if (c.mensagem) {
            ASSERT_TRUE(r.has_value()) << c.caminho.toStdString();
            EXPECT_EQ(*r, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_FALSE(r.has_value()) << c.caminho.toStdString() << ": " << r.value_or("").toStdString();
        }
    }
    // The 20 MiB file padded after its end still imports.
    EXPECT_NO_THROW(gravar_logo(base.em("limite.png"), base.em("saida.png")));
}

TEST(LogoImport, StoredAsPngRgbaUnlessTheSourceIsEightBitRgb) {
    apoio::BaseTemporaria base(false);
    QImage paleta = colorida(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    QImage cinza_alfa(20, 20, QImage::Format_ARGB32);
    cinza_alfa.fill(qRgba(90, 90, 90, 128));
    struct Caso {
        const char* nome;
        QByteArray bytes;
        int tipo_esperado;
    };
    // Only the two 8-bit RGB sources keep a file without alpha. The 16-bit sources give the depth
    // check below its meaning, as they must come down to 8.
    const Caso casos[] = {
        {"paleta.png", codificar(paleta, "png"), kRgba},
        {"cinza.jpg", codificar(colorida(QImage::Format_Grayscale8), "jpg"), kRgba},
        {"cinza16.png", codificar(colorida(QImage::Format_Grayscale16), "png"), kRgba},
        {"rgb.jpeg", codificar(colorida(QImage::Format_RGB32), "jpeg"), kRgb},
        {"rgb.png", codificar(colorida(QImage::Format_RGB32), "png"), kRgb},
        {"rgba.png", codificar(cinza_alfa, "png"), kRgba},
        {"rgba64.png", codificar(colorida(QImage::Format_RGBA64), "png"), kRgba},
    };
    for (const Caso& c : casos) {
        base.escrever(c.nome, c.bytes);
        // The destination is the same for each case, so from the second one on the import also
        // replaces an existing logo.
        const QString destino = base.em("dados_local/config/logo/logo.png");
        gravar_logo(base.em(c.nome), destino);
        const Cabecalho h = cabecalho_png(base.ler("dados_local/config/logo/logo.png"));
        EXPECT_EQ(h.tipo, c.tipo_esperado) << c.nome;
        EXPECT_EQ(h.profundidade, 8) << c.nome;
        EXPECT_EQ(QImage(destino).size(), QImage::fromData(c.bytes).size()) << c.nome;
    }
    // The samples must keep their red centre: a CMYK file read with its inks inverted, for
    // example, would fail the red and green limits. The limits leave room for small colour shifts.
    for (const char* nome : {"cmyk.jpg", "rgb16.png", "entrelacado_rgba.png"}) {
        const QString destino = base.em("logo.png");
        gravar_logo(amostra(nome), destino);
        const Cabecalho h = cabecalho_png(base.ler("logo.png"));
        EXPECT_EQ(h.tipo, kRgba) << nome;
        EXPECT_EQ(h.profundidade, 8) << nome;
        EXPECT_FALSE(h.entrelacado) << nome;
        const QImage lido(destino);
        EXPECT_EQ(lido.size(), QSize(60, 20)) << nome;
        EXPECT_GT(qRed(lido.pixel(30, 10)), 200) << nome;
        EXPECT_LT(qGreen(lido.pixel(30, 10)), 60) << nome;
    }
}

// The longest side becomes 600 and the other follows: 4000x3000 gives 3000 * 600 / 4000 = 450. For
// 12000x10 the result would be 0.5, and it must end as 1 because an image without height cannot be
// stored. An empty size comes back as it is, with no division by zero.
TEST(LogoImport, StoredSizeKeepsProportionsWithinTheLongestSide) {
    struct Caso {
        QSize original;
        QSize esperado;
    } casos[] = {
        {{4000, 3000}, {600, 450}},  // a camera photo
        {{3000, 4000}, {450, 600}},  // the same, upright
        {{601, 601}, {600, 600}},
        {{600, 200}, {600, 200}},  // small enough: untouched, never enlarged
        {{60, 20}, {60, 20}},
        {{12000, 10}, {600, 1}},  // a thin strip keeps one pixel
        {{1999, 1000}, {600, 300}},  // 300.15 rounds down
        {{1000, 1999}, {300, 600}},
        {{0, 0}, {0, 0}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(tamanho_do_logo(c.original), c.esperado) << c.original.width() << "x" << c.original.height();
    }
}

// A large photo, as a phone takes it, is stored small; a file claiming more pixels than the
// program will decode is refused before decoding, and the old logo stays.
TEST(LogoImport, LargePhotoStoredSmallAndHugeImageRefused) {
    apoio::BaseTemporaria base(false);
    QImage foto(4000, 3000, QImage::Format_RGB32);
    foto.fill(QColor(200, 30, 30));
    for (int y = 0; y < 3000; y += 50) {  // some detail, as a photo has
        for (int x = 0; x < 4000; ++x) foto.setPixel(x, y, qRgb(20, 20, 220));
    }
    base.escrever("foto.jpg", codificar(foto, "jpg"));
    const QString destino = base.em("dados_local/config/logo/logo.png");
    gravar_logo(base.em("foto.jpg"), destino);
    const QImage lido(destino);
    EXPECT_EQ(lido.size(), QSize(600, 450));
    // The scale is 4000 / 600 = 6.67, so row 227 comes from about source rows 1513 to 1520,
    // between the blue lines at 1500 and 1550. It must therefore still be red.
    EXPECT_GT(qRed(lido.pixel(300, 227)), 150);
    // The raw pixels would take 600 * 450 * 3 = 810000 bytes, so this limit holds only for a small
    // and compressed file.
    EXPECT_LT(QFileInfo(destino).size(), 400 * 1024);

    // A PNG header claiming 10000 x 10000 pixels (100 million) over nothing.
    QByteArray enorme = codificar(colorida(QImage::Format_RGB32), "png");
    // PNG stores its numbers with the highest byte first: 10000 becomes the bytes 00 00 27 10.
    const auto grande_endian = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    enorme.replace(16, 8, grande_endian(10000) + grande_endian(10000));
    // The header's checksum (CRC-32 of the chunk's type and data) made right again, so that
    // only the size is wrong.
    quint32 crc = 0xFFFFFFFFu;
    // The checksum covers the 4 type bytes and the 13 data bytes, 12 to 28, and is stored right
    // after them at 29. With a wrong one, a decoder could refuse the file as corrupt before its
    // size mattered.
    for (char c : enorme.mid(12, 17)) {
        crc ^= static_cast<unsigned char>(c);
        // The inner term is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    enorme.replace(29, 4, grande_endian(~crc));
    base.escrever("enorme.png", enorme);
    const QByteArray antigo = base.ler("dados_local/config/logo/logo.png");
    // Caught by hand because the message matters too: any other failure would also throw, without
    // proving that the size was the reason.
    try {
        gravar_logo(base.em("enorme.png"), destino);
        ADD_FAILURE() << "an image of 100 million pixels was decoded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("grande demais"), std::string::npos) << e.what();
    }
    EXPECT_EQ(base.ler("dados_local/config/logo/logo.png"), antigo);
}

TEST(LogoImport, UndecodableFilesRaiseAndLeaveTheOldLogo) {
    apoio::BaseTemporaria base(false);
    const QString destino = base.em("dados_local/config/logo/logo.png");
    // A good logo must be in place first, or there would be nothing for a failed import to damage.
    gravar_logo(amostra("rgb16.png"), destino);
    const QByteArray antigo = base.ler("dados_local/config/logo/logo.png");
    base.escrever("vazio.png", "");
    base.escrever("corrupto.jpg", "\xFF\xD8\xFF\xE0 isto não é uma imagem");
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one, after 8 bytes. The 16 bytes stop just before the header's data.
    base.escrever("truncado.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    for (const char* nome : {"vazio.png", "corrupto.jpg", "truncado.png"}) {
        EXPECT_THROW(gravar_logo(base.em(nome), destino), std::exception) << nome;
        EXPECT_EQ(base.ler("dados_local/config/logo/logo.png"), antigo) << nome;
    }
}

}  // namespace
