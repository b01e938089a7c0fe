// Draws the two chart pictures, imagens_odonto/arcada_adulta.png and arcada_infantil.png,
// from the same tooth tables the program places its markers with, so that every tooth's
// crown lies exactly under its marker. The upper arch is drawn in the top half with its
// roots upwards, the lower arch in the bottom half with its roots downwards, and the
// patient's left side on the viewer's left, as the tables order the teeth.
//
// Usage: gerar_arcadas <output folder>

#include "clinica_desktop/odonto_geometria.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <span>

namespace {

constexpr int kLargura = 1200;
constexpr int kAltura = 680;

const QColor kEsmalte(0xfb, 0xf8, 0xef);
const QColor kRaiz(0xef, 0xe4, 0xcc);
const QColor kContorno(0x6f, 0x78, 0x86);
const QColor kGengiva(0xf3, 0xb9, 0xb6, 150);
const QColor kLinhaMedia(0xb8, 0xc2, 0xd0);

enum class Tipo { IncisivoCentral, IncisivoLateral, Canino, PreMolar, Molar };

Tipo tipo_de(const QString& codigo, bool infantil) {
    const QChar d = codigo.back();
    switch (d.digitValue()) {
        case 1: return Tipo::IncisivoCentral;
        case 2: return Tipo::IncisivoLateral;
        case 3: return Tipo::Canino;
        case 4: return infantil ? Tipo::Molar : Tipo::PreMolar;
        case 5: return infantil ? Tipo::Molar : Tipo::PreMolar;
        default: return Tipo::Molar;
    }
}

struct Medidas {
    double largura_coroa;  // at the biting edge
    double largura_colo;   // at the neck
    double altura_coroa;
    double comprimento_raiz;
    int raizes;
};

Medidas medidas_de(Tipo t, bool infantil) {
    Medidas m{};
    switch (t) {
        case Tipo::IncisivoCentral: m = {46, 36, 60, 78, 1}; break;
        case Tipo::IncisivoLateral: m = {40, 31, 54, 72, 1}; break;
        case Tipo::Canino: m = {44, 34, 62, 94, 1}; break;
        case Tipo::PreMolar: m = {48, 38, 56, 76, 1}; break;
        case Tipo::Molar: m = {62, 52, 54, 70, 2}; break;
    }
    if (infantil) {
        // Milk teeth: smaller, with short, spread roots.
        const double f = t == Tipo::Molar ? 0.8 : 0.86;
        m.largura_coroa *= f;
        m.largura_colo *= f;
        m.altura_coroa *= 0.8;
        m.comprimento_raiz *= 0.62;
    }
    return m;
}

// The biting edge of the crown, from left to right, in the tooth's own frame (neck at y 0,
// the crown growing towards positive y).
void borda_oclusal(QPainterPath& p, Tipo t, double w, double h) {
    const double e = -w / 2, d = w / 2;
    switch (t) {
        case Tipo::IncisivoCentral:
        case Tipo::IncisivoLateral:
            p.quadTo(e - 1, h - 4, e + 6, h);
            p.lineTo(d - 6, h);
            p.quadTo(d + 1, h - 4, d, h - 14);
            break;
        case Tipo::Canino:
            p.quadTo(-w * 0.32, h - 4, 0, h + 4);
            p.quadTo(w * 0.32, h - 4, d, h - 14);
            break;
        case Tipo::PreMolar:
            p.quadTo(e, h - 8, -w / 4, h);
            p.quadTo(0, h - 9, w / 4, h);
            p.quadTo(d, h - 8, d, h - 18);
            break;
        case Tipo::Molar:
            p.quadTo(e, h - 6, -w / 3, h);
            p.quadTo(-w / 6, h - 8, 0, h - 1);
            p.quadTo(w / 6, h - 8, w / 3, h);
            p.quadTo(d, h - 6, d, h - 14);
            break;
    }
}

// Crown outline: the neck (width `colo`) widening to the biting edge (width `w`).
QPainterPath coroa(Tipo t, const Medidas& m) {
    const double w = m.largura_coroa, c = m.largura_colo, h = m.altura_coroa;
    QPainterPath p;
    p.moveTo(-c / 2, 0);
    p.cubicTo(-c / 2 - 4, h * 0.3, -w / 2, h * 0.45, -w / 2, h - 14);
    borda_oclusal(p, t, w, h);
    p.cubicTo(w / 2, h * 0.45, c / 2 + 4, h * 0.3, c / 2, 0);
    p.quadTo(0, -5, -c / 2, 0);
    p.closeSubpath();
    return p;
}

// Roots, tapering from the neck to a rounded tip, into negative y.
QPainterPath raizes(const Medidas& m) {
    QPainterPath p;
    const double c = m.largura_colo, L = m.comprimento_raiz;
    if (m.raizes == 1) {
        p.moveTo(-c / 2 + 1, 2);
        p.cubicTo(-c / 2 + 2, -L * 0.5, -c * 0.22, -L * 0.92, 0, -L);
        p.cubicTo(c * 0.22, -L * 0.92, c / 2 - 2, -L * 0.5, c / 2 - 1, 2);
        p.closeSubpath();
        return p;
    }
    // Two roots spreading a little, joined at the neck.
    p.moveTo(-c / 2 + 1, 2);
    p.cubicTo(-c / 2 - 2, -L * 0.5, -c * 0.5, -L * 0.9, -c * 0.32, -L);
    p.cubicTo(-c * 0.18, -L * 0.95, -c * 0.08, -L * 0.6, 0, -L * 0.34);
    p.cubicTo(c * 0.08, -L * 0.6, c * 0.18, -L * 0.95, c * 0.32, -L);
    p.cubicTo(c * 0.5, -L * 0.9, c / 2 + 2, -L * 0.5, c / 2 - 1, 2);
    p.closeSubpath();
    return p;
}

struct Dente {
    QString codigo;
    QPointF ponto;   // picture pixels, y downwards
    double angulo;   // degrees, following the arch
};

std::vector<Dente> dentes_de(std::span<const odonto::PontoDente> tabela) {
    std::vector<Dente> out;
    for (size_t i = 0; i < tabela.size(); ++i) {
        const auto& p = tabela[i];
        const QPointF ponto(p.x * kLargura, (1.0 - p.y) * kAltura);
        // Slope of the arch from the neighbours, so the teeth stand across the arch line.
        const auto& a = tabela[i == 0 ? 0 : i - 1];
        const auto& b = tabela[i + 1 == tabela.size() ? i : i + 1];
        const double dx = (b.x - a.x) * kLargura;
        const double dy = -(b.y - a.y) * kAltura;
        out.push_back({QString::fromLatin1(p.codigo), ponto, std::atan2(dy, dx) * 180.0 / M_PI});
    }
    return out;
}

// One arch: gum band, then each tooth (roots behind the crown). `superior`: roots upwards.
void desenhar_arcada(QPainter& pt, std::span<const odonto::PontoDente> tabela, bool superior, bool infantil) {
    const auto dentes = dentes_de(tabela);
    const double sentido = superior ? -1.0 : 1.0;  // towards the roots, in picture y

    // The gum follows the necks of the teeth: a soft band a little towards the roots.
    QPainterPath gengiva;
    for (size_t i = 0; i < dentes.size(); ++i) {
        // The band ends on the extra end points of the child arches.
        const bool extremo = !dentes[i].codigo.front().isDigit();
        const Medidas m = medidas_de(tipo_de(dentes[i].codigo, infantil), infantil);
        const QPointF colo = extremo ? dentes[i].ponto : dentes[i].ponto + QPointF(0, sentido * (m.altura_coroa / 2 + 6));
        if (i == 0)
            gengiva.moveTo(colo);
        else
            gengiva.lineTo(colo);
    }
    pt.setPen(QPen(kGengiva, infantil ? 34 : 44, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pt.setBrush(Qt::NoBrush);
    pt.drawPath(gengiva);

    for (const Dente& d : dentes) {
        pt.save();
        pt.translate(d.ponto);
        pt.rotate(d.angulo);
        if (!d.codigo.front().isDigit()) {
            // The ends of the child arches are no tooth: a small rounded end of the gum.
            pt.setPen(QPen(kContorno, 1.6));
            pt.setBrush(QColor(0xf6, 0xd6, 0xd3));
            pt.drawEllipse(QPointF(0, 0), 10, 10);
            pt.restore();
            continue;
        }
        const Tipo t = tipo_de(d.codigo, infantil);
        const Medidas m = medidas_de(t, infantil);
        // Tooth frame: neck at y 0, crown towards +y; the crown's middle on the tooth point.
        if (superior) {
            pt.translate(0, -m.altura_coroa / 2);
        } else {
            pt.translate(0, m.altura_coroa / 2);
            pt.scale(1, -1);
        }
        pt.setPen(QPen(kContorno, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pt.setBrush(kRaiz);
        pt.drawPath(raizes(m));
        pt.setBrush(kEsmalte);
        pt.drawPath(coroa(t, m));
        // A faint line where enamel meets the root.
        pt.setPen(QPen(QColor(0xc9, 0xcf, 0xd8), 1.2));
        pt.drawLine(QPointF(-m.largura_colo / 2 + 3, 6), QPointF(m.largura_colo / 2 - 3, 6));
        pt.restore();
    }
}

QImage desenhar(const QString& modo) {
    const bool infantil = modo == QLatin1String("infantil");
    QImage img(kLargura, kAltura, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter pt(&img);
    pt.setRenderHint(QPainter::Antialiasing);

    // Midline between the two sides of the mouth, dashed, between the arches.
    const auto sup = odonto::tabela(modo, true);
    const double meio = (sup[sup.size() / 2 - 1].x + sup[sup.size() / 2].x) / 2 * kLargura;
    QPen linha(kLinhaMedia, 2, Qt::DashLine);
    pt.setPen(linha);
    pt.drawLine(QPointF(meio, kAltura * 0.36), QPointF(meio, kAltura * 0.64));
    // Occlusal plane, faint.
    pt.setPen(QPen(QColor(0xdd, 0xe3, 0xea), 2));
    pt.drawLine(QPointF(kLargura * 0.1, kAltura * 0.5), QPointF(kLargura * 0.95, kAltura * 0.5));

    desenhar_arcada(pt, sup, true, infantil);
    desenhar_arcada(pt, odonto::tabela(modo, false), false, infantil);
    pt.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: gerar_arcadas <pasta de saída>\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    for (const auto& [modo, arquivo] : {std::pair{"adulto", "arcada_adulta.png"}, std::pair{"infantil", "arcada_infantil.png"}}) {
        const QString destino = QDir(pasta).filePath(QString::fromLatin1(arquivo));
        if (!desenhar(QString::fromLatin1(modo)).save(destino, "PNG")) {
            std::fprintf(stderr, "falha ao gravar %s\n", qPrintable(destino));
            return 1;
        }
        std::printf("%s\n", qPrintable(destino));
    }
    return 0;
}
