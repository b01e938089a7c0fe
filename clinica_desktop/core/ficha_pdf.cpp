/*
 * Builds a patient's treatment history in two halves: gathering data from stored files and drawing
 * it as a PDF. entradas_dos_registros turns chart files into dated rows, valor_do_orcamento picks
 * the agreed value and dados_da_clinica loads the letterhead data; their results are the arguments
 * of gerar_ficha_historico_pdf. The drawing code shares one pdf::Fluxo, whose y is the current
 * height on the page, so blocks appear in the order of the calls and each starts where the last
 * one ended. The document reaches the disk only in the final gravar.
 */
#include "clinica_desktop/core/ficha_pdf.h"

#include "clinica_desktop/core/config_clinica.h"
#include "clinica_desktop/core/pdf_base.h"
#include "clinica_desktop/core/storage.h"
#include "comum/log.h"
#include "comum/moeda.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace ficha_pdf {

namespace {

// Page: A4 portrait, 18 mm left and right, 16 mm top and bottom.
constexpr double kMargemLado = 18.0;
constexpr double kMargemTopoBase = 16.0;
// Sets the height of the value box only; the table has its own figure in est.entrelinha.
constexpr double kEntrelinha = 12.0;
// Height of Helvetica's ascender, as a fraction of the font size.
constexpr double kAscendente = 0.718;

using pdf::Alinhamento;
using Escritor = pdf::Escritor;

// Both texts go through a single arg call, so a "%1" or "%2" typed inside an annotation is printed
// as it is and not taken for a placeholder.
QString descricao(const QString& dente, const QString& texto) {
    if (dente.isEmpty()) return texto;
    return QStringLiteral("Dente %1 – %2").arg(dente, texto);
}

}  // namespace

// Draws from fluxo.y downwards and leaves it below the last line printed, so the caller simply
// goes on writing with the same Escritor.
void desenhar_timbre(pdf::Escritor& e, const DadosClinica& clinic, const OpcoesTimbre& op) {
    pdf::Documento& doc = e.doc;
    pdf::Fluxo& fluxo = e.fluxo;
    // The logo, centred: stretched to the square, or kept in its proportions within it.
    if (clinic.logo_path && QFileInfo(*clinic.logo_path).isFile()) {
        const QImage logo = pdf::carregar_imagem(*clinic.logo_path);
        if (!logo.isNull()) {
            const double lado = pdf::mm(op.lado_logo_mm);
            double w = lado, h = lado;
            // The smaller of the two ratios makes the longer side fill the square: a 400 x 200
            // logo gets the scale lado / 400, hence w = lado and h = lado / 2. A logo smaller than
            // the square is enlarged by the same rule.
            if (op.manter_proporcao) {
                const double escala = std::min(lado / logo.width(), lado / logo.height());
                w = logo.width() * escala;
                h = logo.height() * escala;
            }
            try {
                HPDF_Image im = doc.imagem(logo, w, h);
                // The break has to come before fluxo.pagina() is asked for, or the image would go
                // onto the old page. PDF coordinates grow upwards and an image is placed by its
                // lower left corner, hence yb of y + h below.
                if (fluxo.y + h > fluxo.limite()) fluxo.nova_pagina();
                HPDF_Page_DrawImage(fluxo.pagina(), im, static_cast<HPDF_REAL>(e.x0 + (e.largura - w) / 2),
                                    static_cast<HPDF_REAL>(pdf::Fluxo::yb(fluxo.y + h)), static_cast<HPDF_REAL>(w),
                                    static_cast<HPDF_REAL>(h));
                // Checked before y moves: if this raises ErroPdf, no height is reserved and the
                // clinic lines start where the logo would have been.
                doc.verificar("logo");
                fluxo.y += h;
                e.espaco(6);
            } catch (const pdf::ErroPdf&) {
                // An unusable logo is left out.
            }
        }
    }

    // Clinic lines, each only when it has a value.
    const double t = op.tamanho;
    if (!clinic.nome_clinica.isEmpty()) e.paragrafo({{clinic.nome_clinica, true}}, op.tamanho_nome, op.alinhamento);
    if (!clinic.endereco.isEmpty()) e.paragrafo({{clinic.endereco, false}}, t, op.alinhamento);
    if (!clinic.telefone.isEmpty()) e.paragrafo({{QStringLiteral("Tel: ") + clinic.telefone, false}}, t, op.alinhamento);
    if (!clinic.email.isEmpty()) e.paragrafo({{clinic.email, false}}, t, op.alinhamento);
    // Either value is enough for the line, and both labels are printed with it. The no-break
    // spaces keep the gap between the two parts from being a place to wrap.
    if (op.com_dentista && (!clinic.nome_dentista.isEmpty() || !clinic.cro.isEmpty())) {
        e.paragrafo({{QStringLiteral("Dentista: ") + clinic.nome_dentista + QStringLiteral("\u00A0\u00A0CRO: ") +
                          clinic.cro,
                      false}},
                    t, op.alinhamento);
    }
}

// In the format, "MM" is the month and "mm" the minutes; swapping their case would still give
// plausible digits.
QString _fmt_dt(const QDateTime& valor) {
    const QDateTime dt = valor.isValid() ? valor : QDateTime::currentDateTime();
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString gerar_ficha_historico_pdf(const QString& paciente_nome, const std::vector<EntradaHistorico>& procedimentos,
                                  const QString& out_dir, const DadosClinica& clinic,
                                  std::optional<double> valor_orcamento, const QStringList& alertas) {
    return gerar_ficha_historico_pdf_em(QDateTime::currentDateTime(), paciente_nome, procedimentos, out_dir, clinic,
                                        valor_orcamento, alertas);
}

// `agora` goes into the file name only. The rows print their own dates, and a row with an invalid
// date gets the clock's time from _fmt_dt, not `agora`.
QString gerar_ficha_historico_pdf_em(const QDateTime& agora, const QString& paciente_nome,
                                     const std::vector<EntradaHistorico>& procedimentos, const QString& out_dir,
                                     const DadosClinica& clinic, std::optional<double> valor_orcamento,
                                     const QStringList& alertas) {
    storage::criar_pasta(out_dir);
    // 14/03/2025 09:30:05 gives "ficha_tratamento_20250314_093005.pdf". The name is precise to the
    // second, so two calls within one second share a path.
    const QString caminho = QDir(out_dir).filePath(
        QStringLiteral("ficha_tratamento_%1.pdf").arg(agora.toString(QStringLiteral("yyyyMMdd_HHmmss"))));

    pdf::Documento doc;
    pdf::Fluxo fluxo(doc, pdf::mm(kMargemTopoBase), pdf::mm(kMargemTopoBase));
    // The usable width is 210 - 2 * 18 = 174 mm, which the table and the value box both span.
    Escritor e{doc, fluxo, pdf::kA4Largura - 2 * pdf::mm(kMargemLado), pdf::mm(kMargemLado)};

    // Title.
    e.paragrafo({{QStringLiteral("FICHA DE ATENDIMENTO ODONTOLÓGICO"), false}}, 16, Alinhamento::Centro, 10);

    // Logo, stretched to a 35 mm square, centred, and the clinic's lines.
    desenhar_timbre(e, clinic, {});

    // Space, then the patient.
    e.espaco(8);
    e.espaco(6);
    e.paragrafo({{QStringLiteral("Paciente: "), false}, {paciente_nome, true}}, 12, Alinhamento::Esquerda,
                alertas.isEmpty() ? 10 : 3);

    // The alerts of the medical history, in red, one wrapped item each.
    if (!alertas.isEmpty()) {
        // The colour stays on the writer for the paragraphs that follow, so it is reset after the
        // list; otherwise the closing line would be red as well.
        e.cor = {0.72, 0.13, 0.13};
        e.paragrafo({{QStringLiteral("Alertas da anamnese:"), true}}, 10);
        const QString marca = QStringLiteral("•\u00A0");
        // Measured with the regular font at 10 pt, the same as the alerts are drawn in, so the
        // indent matches the bullet's real width. A change of size must be made in both places.
        const double recuo = pdf::largura(doc.helvetica(), 10, pdf::cp1252(marca));
        for (const QString& a : alertas) e.paragrafo({{marca + a, false}}, 10, Alinhamento::Esquerda, 0, recuo);
        e.cor = {};
        e.espaco(10);
    }

    // The table; the description column takes the rest of the width and wraps.
    std::vector<QStringList> linhas;
    linhas.reserve(procedimentos.size());
    for (const EntradaHistorico& p : procedimentos) {
        // Normalises the case for display: "infantil" and "INFANTIL" both print as "Infantil".
        const QString modo = p.modo.isEmpty() ? QString() : p.modo.left(1).toUpper() + p.modo.mid(1).toLower();
        // The cells follow the order of the widths and headings passed to desenhar_tabela below; a
        // column moved in one must be moved in all three.
        linhas.push_back({_fmt_dt(p.data), p.dente, modo, p.descricao});
    }
    pdf::EstiloTabela est;
    est.tam_cabecalho = 10;
    est.tam_corpo = 10;
    est.entrelinha = 12;
    est.pad_h = 3;
    est.pad_v = 3;
    est.cabecalho_centrado = false;
    est.zebrado = false;
    est.centro_vertical = false;
    // The fixed columns take 30 + 16 + 20 = 66 mm, which leaves 108 mm of the 174 for the
    // description.
    const double c1 = pdf::mm(30), c2 = pdf::mm(16), c3 = pdf::mm(20);
    const double c4 = e.largura - c1 - c2 - c3;
    // The widths add up to e.largura, so the centring term is zero and the table starts at e.x0;
    // it would matter only if c4 stopped taking the remainder.
    pdf::desenhar_tabela(fluxo, e.x0 + (e.largura - (c1 + c2 + c3 + c4)) / 2, {c1, c2, c3, c4},
                         {QStringLiteral("Data/Hora"), QStringLiteral("Dente"), QStringLiteral("Modo"),
                          QStringLiteral("Descrição")},
                         linhas, est);

    // The value box: a 1 pt line above and below, 6 pt inside, kept on one page.
    e.espaco(10);
    // Tests whether a value was given, not whether it is non-zero.
    if (valor_orcamento) {
        e.espaco(10);
        const double altura = 6 + kEntrelinha + 6;
        // The whole 24 pt (6 + 12 + 6) must fit before anything is drawn, and the page is fetched
        // only after a possible break, so both lines and the text land on the same page.
        if (fluxo.y + altura > fluxo.limite()) fluxo.nova_pagina();
        HPDF_Page pg = fluxo.pagina();
        // Colour and width belong to the page's graphics state, so they are set here rather than
        // relying on what earlier drawing left.
        HPDF_Page_SetRGBStroke(pg, 0, 0, 0);
        HPDF_Page_SetLineWidth(pg, 1);
        for (double y : {fluxo.y, fluxo.y + altura}) {
            HPDF_Page_MoveTo(pg, static_cast<HPDF_REAL>(e.x0), static_cast<HPDF_REAL>(pdf::Fluxo::yb(y)));
            HPDF_Page_LineTo(pg, static_cast<HPDF_REAL>(e.x0 + e.largura), static_cast<HPDF_REAL>(pdf::Fluxo::yb(y)));
        }
        HPDF_Page_Stroke(pg);
        const QByteArray txt = pdf::cp1252(QStringLiteral("VALOR DO TRATAMENTO: ") + comum::formatar_moeda(*valor_orcamento));
        // Text is placed by its baseline: 6 pt of padding plus the ascender, 0.718 * 9 = 6.46,
        // puts it about 12.46 pt below the upper line.
        pdf::texto(pg, doc.helvetica_bold(), 9, e.x0 + 6, pdf::Fluxo::yb(fluxo.y + 6 + kAscendente * 9), txt);
        doc.verificar("valor");
        fluxo.y += altura;
    }

    // Closing line.
    e.espaco(8);
    e.paragrafo({{QStringLiteral("Gerado automaticamente pelo "), false}, {QStringLiteral("Quelvara Desktop"), true}}, 9);

    doc.gravar(caminho);
    return caminho;
}

// "x_20250314_093005.json" gives 14/03/2025 09:30:05. The pattern is not anchored, so a prefix or
// suffix around the digits does no harm.
QDateTime data_do_registro(const QString& caminho) {
    static const QRegularExpression re(QStringLiteral("(\\d{8})_(\\d{6})"));
    const QFileInfo info(caminho);
    const auto m = re.match(info.completeBaseName());
    if (m.hasMatch()) {
        const QDateTime dt = QDateTime::fromString(m.captured(1) + m.captured(2), QStringLiteral("yyyyMMddHHmmss"));
        // Digits that form no real date, such as month 13, raise an error instead of falling back
        // to the file's time, which could put the record at a wrong place in the history.
        if (!dt.isValid())
            throw std::runtime_error(QStringLiteral("data inválida no nome: %1_%2")
                                         .arg(m.captured(1), m.captured(2))
                                         .toStdString());
        return dt;
    }
    const QDateTime mod = info.lastModified();
    if (!mod.isValid()) throw std::runtime_error("arquivo sem data");
    return mod;
}

// The try block surrounds one record at a time, so a fault ends that record only and the loop goes
// on with the next path.
std::vector<EntradaHistorico> entradas_dos_registros(const QStringList& caminhos) {
    std::vector<EntradaHistorico> entradas;
    for (const QString& caminho : caminhos) {
        try {
            const core::Json reg = storage::load_odonto_json(caminho);
            if (!reg.is_object()) throw std::runtime_error("o registro não é um objeto JSON");
            // Taken before the annotations are looked at, so a record without a usable date adds
            // no rows at all.
            const QDateTime data = data_do_registro(caminho);
            QString modo = core::texto_json(reg, "modo");
            // contains is tested first because operator[] on a const JSON object requires the key
            // to exist.
            if (!reg.contains("modo") || reg["modo"].is_null()) modo = QStringLiteral("adulto");
            const auto it = reg.find("marcacoes");
            if (it == reg.end() || it->is_null()) continue;
            if (!it->is_array()) throw std::runtime_error("marcacoes não é uma lista");
            for (const core::Json& m : *it) {
                if (!m.is_object()) throw std::runtime_error("marcação que não é um objeto: " + m.dump());
                const QString dente = core::texto_json(m, "dente").trimmed();
                const QString texto = core::texto_json(m, "texto").trimmed();
                // One of the two texts is enough for a row; only an annotation blank in both is
                // dropped.
                if (dente.isEmpty() && texto.isEmpty()) continue;
                entradas.push_back({data, descricao(dente, texto), modo, dente});
            }
        } catch (const std::exception& e) {
            comum::log_linha(QStringLiteral("[FICHA] erro lendo %1: %2").arg(caminho, QString::fromUtf8(e.what())));
        }
    }
    // The rows of one record all carry the same date, so a stable sort is what keeps them in the
    // order of the record.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const EntradaHistorico& a, const EntradaHistorico& b) { return a.data < b.data; });
    return entradas;
}

std::optional<double> valor_do_orcamento(const core::Json& ficha) {
    if (!ficha.is_object()) return std::nullopt;
    const auto it = ficha.find("orcamento");
    if (it == ficha.end()) return std::nullopt;
    if (!it->is_object()) {
        comum::log_linha(QStringLiteral("[FICHA] erro lendo orçamento: orcamento não é um objeto: %1")
                             .arg(QString::fromStdString(it->dump())));
        return std::nullopt;
    }
    const auto v = it->find("valor_final");
    if (v == it->end() || v->is_null()) return std::nullopt;
    // Unlike the cases above, this one is raised and not logged, so the caller has to be ready for
    // it.
    if (!v->is_number()) throw std::runtime_error("valor_final não é um número: " + v->dump());
    return v->get<double>();
}

// The texts are copied only after ler_config has returned, so a failure there leaves all six
// empty. The logo is looked up outside the try and is still used in that case.
DadosClinica dados_da_clinica(const QString& base) {
    DadosClinica d;
    try {
        const config_clinica::ConfigClinica c = config_clinica::ler_config(config_clinica::clinica_json_path(base));
        d.nome_clinica = c.nome_clinica;
        d.telefone = c.telefone;
        d.email = c.email;
        d.endereco = c.endereco;
        d.nome_dentista = c.nome_dentista;
        d.cro = c.cro;
    } catch (const std::exception& e) {
        comum::log_linha(QStringLiteral("[FICHA] erro lendo clinica.json: %1").arg(QString::fromUtf8(e.what())));
    }
    d.logo_path = config_clinica::logo_existente(base);
    // The image is decoded here only as a test. Clearing the path makes desenhar_timbre skip the
    // logo, while the flag keeps the reason for the caller.
    if (d.logo_path && pdf::carregar_imagem(*d.logo_path).isNull()) {
        comum::log_linha(QStringLiteral("[PDF] logo ilegível, documentos sem ele: %1").arg(*d.logo_path));
        d.logo_path.reset();
        d.logo_ilegivel = true;
    }
    return d;
}

}  // namespace ficha_pdf
