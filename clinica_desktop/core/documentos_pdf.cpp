/*
 * Draws the clinic's printed papers (budget, prescription, certificate, agenda of a day) as A4 PDF
 * files and holds the text rules they share, such as dates in words, the city of an address and
 * the form of a CID code. A gerar_ function creates its own Folha, draws the letterhead and then
 * the body, moving fluxo.y down the page, and ends in gravar, which returns the path written.
 * Positions are measured from the top of the page and turned into PDF's upward coordinates by
 * Fluxo::yb at the moment of drawing. Page numbers come last, because the number of pages is known
 * only once the content is laid out. The line spacing in f.e.entrelinha is shared state that
 * outlives a call, so helpers set it before writing.
 */
#include "clinica_desktop/core/documentos_pdf.h"

#include "clinica_desktop/core/pdf_base.h"
#include "clinica_desktop/core/storage.h"
#include "comum/carrinho.h"
#include "comum/moeda.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace documentos_pdf {

namespace {

// A4 portrait: 20 mm at the sides, 14 mm at the top, 18 mm at the bottom (the page line of
// a document of several pages sits below that, 10 mm above the edge).
constexpr double kLado = 20.0;
constexpr double kTopo = 14.0;
constexpr double kBase = 18.0;
// Turns the top of a text line into its baseline: at size 11 the baseline lies 0.718 * 11, about
// 7.9 points, below the top.
constexpr double kAscendente = 0.718;  // Helvetica's ascender, per point of size
const pdf::Cor kCinza{0.45, 0.45, 0.45};

// In calendar order, since data_por_extenso indexes it with month() - 1. The text is UTF-8 and has
// to be read with QString::fromUtf8.
const char* const kMeses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                              "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
// Starts on Monday because QDate::dayOfWeek() gives 1 for Monday and 7 for Sunday; the index is
// that number less 1.
const char* const kDiasSemana[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                   "sexta-feira",   "sábado",      "domingo"};

// The 27 codes of Brazil's states and federal district, in capitals, so a caller has to upper-case
// its text before looking it up.
const QSet<QString>& ufs() {
    static const QSet<QString> s = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return s;
}

// The page, its flow and its writer.
struct Folha {
    // The order of these members matters: fluxo is built from doc, and e from both, and C++
    // initialises members in the order they are declared.
    pdf::Documento doc;
    pdf::Fluxo fluxo{doc, pdf::mm(kTopo), pdf::mm(kBase)};
    // The text column is the A4 width less both side margins, 210 - 2 * 20 = 170 mm, and starts 20
    // mm from the left edge.
    pdf::Escritor e{doc, fluxo, pdf::kA4Largura - 2 * pdf::mm(kLado), pdf::mm(kLado)};
};

// Takes y_topo measured from the top of the page. Colour and width are part of the page's graphics
// state and stay set after a stroke, so both are set again on each call. The dash pattern is not,
// so whoever changes it has to put it back.
void linha_horizontal(HPDF_Page pg, double x0, double x1, double y_topo, double espessura, pdf::Cor cor) {
    HPDF_Page_SetRGBStroke(pg, static_cast<HPDF_REAL>(cor.r), static_cast<HPDF_REAL>(cor.g),
                           static_cast<HPDF_REAL>(cor.b));
    HPDF_Page_SetLineWidth(pg, static_cast<HPDF_REAL>(espessura));
    HPDF_Page_MoveTo(pg, static_cast<HPDF_REAL>(x0), static_cast<HPDF_REAL>(pdf::Fluxo::yb(y_topo)));
    HPDF_Page_LineTo(pg, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(pdf::Fluxo::yb(y_topo)));
    HPDF_Page_Stroke(pg);
}

// Letterhead (logo and clinic lines, centred), a thin rule, and the document's title.
void cabecalho(Folha& f, const Clinica& c, const QString& titulo) {
    ficha_pdf::OpcoesTimbre op;
    op.lado_logo_mm = 22;
    op.manter_proporcao = true;
    op.alinhamento = pdf::Alinhamento::Centro;
    op.tamanho = 9;
    op.tamanho_nome = 13;
    op.com_dentista = false;  // the dentist signs below
    // Remembered to find out whether the letterhead drew anything. With nothing drawn, the rule
    // and its gaps are skipped and the title starts at the top margin.
    const double antes = f.fluxo.y;
    f.e.entrelinha = 12;
    ficha_pdf::desenhar_timbre(f.e, c, op);
    if (f.fluxo.y > antes) {
        f.e.espaco(5);
        linha_horizontal(f.fluxo.pagina(), f.e.x0, f.e.x0 + f.e.largura, f.fluxo.y, 0.6, {0.6, 0.6, 0.6});
        f.e.espaco(14);
    }
    f.e.entrelinha = 18;
    f.e.paragrafo({{titulo, true}}, 15, pdf::Alinhamento::Centro, 10);
    // Left at 14 for the caller, whose next paragraphs use it unless they set their own.
    f.e.entrelinha = 14;
}

// "Paciente: Maria" with the name in bold.
void linha_paciente(Folha& f, const QString& nome, double depois = 4) {
    f.e.entrelinha = 15;
    // A blank name prints as a dash, so the line does not end at its label.
    f.e.paragrafo({{QStringLiteral("Paciente: "), false}, {nome.trimmed().isEmpty() ? QStringLiteral("—") : nome.trimmed(), true}},
                  11, pdf::Alinhamento::Esquerda, depois);
    f.e.entrelinha = 14;
}

// One signature: the line and the texts centred under it (the first in bold).
struct Assinatura {
    QStringList linhas;
};

// Blank clinic data still gives a signature that can be completed by hand: a generic title in
// place of the name and a ruled gap after "CRO:". The prefix is not doubled: "12345" becomes "CRO
// 12345", while a text that already starts with CRO, in capitals or not, stays as typed.
Assinatura assinatura_do_dentista(const Clinica& c) {
    Assinatura a;
    a.linhas << (c.nome_dentista.trimmed().isEmpty() ? QStringLiteral("Cirurgião(ã)-dentista") : c.nome_dentista.trimmed());
    const QString cro = c.cro.trimmed();
    if (cro.isEmpty())
        a.linhas << QStringLiteral("CRO: ____________");
    else if (cro.startsWith(QStringLiteral("CRO"), Qt::CaseInsensitive))
        a.linhas << cro;
    else
        a.linhas << QStringLiteral("CRO ") + cro;
    return a;
}

// The place and date line, then the signatures side by side, kept together on one page.
void local_data_e_assinaturas(Folha& f, const Clinica& c, const QDate& data, const std::vector<Assinatura>& as) {
    // Needs at least one signature, as the column is divided by their number. Two signatures get
    // 85 mm each, and their lines min(75, 85 - 10) = 75 mm; a single one gets the whole 170 mm and
    // the same 75 mm line.
    const double largura_col = f.e.largura / static_cast<double>(as.size());
    const double comprimento = std::min(pdf::mm(75), largura_col - pdf::mm(10));
    // Lines under each signature, wrapped to its line's length.
    std::vector<std::vector<std::pair<QString, bool>>> textos;
    // The tallest signature decides the height of the block, since they stand side by side.
    size_t max_linhas = 0;
    for (const Assinatura& a : as) {
        std::vector<std::pair<QString, bool>> ls;
        for (int i = 0; i < a.linhas.size(); ++i) {
            const bool negrito = i == 0;
            HPDF_Font fonte = negrito ? f.doc.helvetica_bold() : f.doc.helvetica();
            // Wrapped with the same font and size (10 bold, 9 regular) as the drawing below uses;
            // a change in one place has to be made in the other, or lines overrun the signature
            // line.
            for (const QString& l : pdf::quebrar_linhas(a.linhas[i], fonte, negrito ? 10 : 9, comprimento))
                ls.emplace_back(l, negrito);
        }
        max_linhas = std::max(max_linhas, ls.size());
        textos.push_back(std::move(ls));
    }
    const QString local = local_e_data(c.endereco, data);
    const auto linhas_local = pdf::quebrar_linhas(local, f.doc.helvetica(), 11, f.e.largura);
    const double espaco_assinar = pdf::mm(20);
    // The whole block is measured before any of it is drawn. With one line of place and date and
    // two lines under the signature: 14 + 56.7 (20 mm to sign) + 4 + 24, about 99 points.
    const double altura = 14.0 * linhas_local.size() + espaco_assinar + 4 + 12.0 * max_linhas;
    f.e.espaco(18);
    // Breaking the page here, before the place and date are written, keeps them from staying
    // behind on a page without the signatures.
    if (f.fluxo.y + altura > f.fluxo.limite()) f.fluxo.nova_pagina();
    f.e.entrelinha = 14;
    f.e.paragrafo({{local, false}}, 11, pdf::Alinhamento::Direita);
    f.fluxo.y += espaco_assinar;
    const double y_linha = f.fluxo.y;
    // Fetched after the possible page break; a page taken earlier would receive the lines of a
    // block that has moved on.
    HPDF_Page pg = f.fluxo.pagina();
    for (size_t i = 0; i < as.size(); ++i) {
        // The middle of column i. With two columns of 85 mm the centres lie 42.5 mm and 127.5 mm
        // from the left margin.
        const double centro = f.e.x0 + largura_col * (static_cast<double>(i) + 0.5);
        linha_horizontal(pg, centro - comprimento / 2, centro + comprimento / 2, y_linha, 0.7, {});
        double y = y_linha + 4;
        for (const auto& [texto, negrito] : textos[i]) {
            HPDF_Font fonte = negrito ? f.doc.helvetica_bold() : f.doc.helvetica();
            const double tam = negrito ? 10 : 9;
            const QByteArray b = pdf::cp1252(texto);
            // Width and drawing use the same CP1252 bytes, so the text is centred by what is
            // really printed.
            pdf::texto(pg, fonte, tam, centro - pdf::largura(fonte, tam, b) / 2, pdf::Fluxo::yb(y + kAscendente * tam), b);
            y += 12;
        }
    }
    f.doc.verificar("assinaturas");
    // The loop drew with its own y, so the flow is moved here below the tallest signature.
    f.fluxo.y = y_linha + 4 + 12.0 * max_linhas;
}

// A part of a document (the whole, or one copy of a prescription): its first page (from 0),
// how many pages it has and the text at its foot.
struct Parte {
    int primeira = 0;
    int paginas = 0;
    QString rodape;
};

// A part of several pages: "{rodape} · Página i de n" at the foot of each of its pages.
void numerar_paginas(Folha& f, const std::vector<Parte>& partes) {
    for (const Parte& p : partes) {
        // A part of a single page gets no foot line at all, neither number nor rodape.
        if (p.paginas < 2) continue;
        // Numbers restart with each part. For the parts {0, 2} and {2, 1}, pages 0 and 1 read
        // "Página 1 de 2" and "Página 2 de 2", and page 2 stays without a number.
        for (int i = 0; i < p.paginas; ++i) {
            HPDF_Page pg = HPDF_GetPageByIndex(f.doc.doc(), static_cast<HPDF_UINT>(p.primeira + i));
            if (!pg) continue;
            const QByteArray b = pdf::cp1252(QStringLiteral("%1 · Página %2 de %3").arg(p.rodape).arg(i + 1).arg(p.paginas));
            const double w = pdf::largura(f.doc.helvetica(), 8, b);
            // The height is given from the bottom edge here, as PDF counts it, so it does not go
            // through Fluxo::yb.
            pdf::texto(pg, f.doc.helvetica(), 8, (pdf::kA4Largura - w) / 2, pdf::mm(10), b, kCinza);
        }
    }
    f.doc.verificar("páginas");
}

// Numbering has to come before doc.gravar, which writes the document out. The name is chosen after
// the folder has been created, and the path returned is the one really used, with its suffix if
// the plain name was taken.
QString gravar(Folha& f, const QString& pasta, const QString& nome_base, const std::vector<Parte>& partes) {
    numerar_paginas(f, partes);
    storage::criar_pasta(pasta);
    const QString caminho = caminho_livre(pasta, nome_base);
    f.doc.gravar(caminho);
    return caminho;
}

// For a document numbered as a whole: one part from page 0 over all pages drawn so far, so it has
// to be called after the last content.
QString gravar(Folha& f, const QString& pasta, const QString& nome_base, const QString& rodape) {
    return gravar(f, pasta, nome_base, std::vector<Parte>{{0, f.fluxo.paginas(), rodape}});
}

// Exact to the minute only; a second document of the same kind in that minute gets its "_2" from
// caminho_livre.
QString nome_datado(const QString& prefixo, const QDateTime& agora) {
    return prefixo + agora.toString(QStringLiteral("_yyyy-MM-dd_HHmm"));
}

// Numbers of days written out (1 to 99), as a certificate states them.
QString por_extenso(int n) {
    static const char* const unidades[] = {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito",
                                           "nove", "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis",
                                           "dezessete", "dezoito", "dezenove"};
    // The two empty entries fill places 0 and 1, so that n / 10 can be used as the index directly.
    static const char* const dezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                          "oitenta", "noventa"};
    // Keeps the indexes below inside the tables; a number out of this range comes back in digits.
    if (n < 0 || n > 99) return QString::number(n);
    if (n < 20) return QString::fromUtf8(unidades[n]);
    // 21 gives "vinte" + " e " + "um"; 30 has no units and stays "trinta".
    QString t = QString::fromUtf8(dezenas[n / 10]);
    if (n % 10) t += QStringLiteral(" e ") + QString::fromUtf8(unidades[n % 10]);
    return t;
}

// The one source of the certificate's wording: gerar_atestado prints these pieces and
// texto_do_atestado joins them, so the plain text and the paper cannot differ. The name is a piece
// of its own to be set in bold.
std::vector<pdf::Trecho> trechos_do_atestado(const Atestado& a) {
    QString nome = a.paciente.trimmed();
    if (nome.isEmpty()) nome = QStringLiteral("—");
    std::vector<pdf::Trecho> t;
    t.push_back({QStringLiteral("Atesto que "), false});
    t.push_back({nome, true});
    // The piece carries both commas around the CPF; without a CPF the sentence runs straight from
    // the name to " esteve".
    if (!a.cpf.trimmed().isEmpty()) t.push_back({QStringLiteral(", CPF ") + a.cpf.trimmed() + QStringLiteral(","), false});
    const QString dia = a.data.toString(QStringLiteral("dd/MM/yyyy"));
    // Attendance states the hours from and to; the other kind states days of rest counted from
    // a.data.
    if (a.tipo == Atestado::Tipo::Comparecimento) {
        t.push_back({QStringLiteral(" esteve em atendimento odontológico nesta clínica no dia %1, das %2 às %3.")
                         .arg(dia, a.inicio.toString(QStringLiteral("HH:mm")), a.fim.toString(QStringLiteral("HH:mm"))),
                     false});
    } else {
        // The number stands in digits and in words, with the singular apart: 1 gives "1 (um) dia",
        // 3 gives "3 (três) dias".
        const QString dias = a.dias == 1 ? QStringLiteral("1 (um) dia")
                                         : QStringLiteral("%1 (%2) dias").arg(a.dias).arg(por_extenso(a.dias));
        t.push_back({QStringLiteral(" esteve em atendimento odontológico nesta clínica no dia %1 e deverá permanecer "
                                    "em repouso por %2, a partir dessa data.")
                         .arg(dia, dias),
                     false});
    }
    return t;
}

}  // namespace

DadosPaciente dados_do_paciente(const core::Json& ficha, const QDate& hoje) {
    DadosPaciente d;
    d.endereco = core::so_texto_json(ficha, "endereco").trimmed();
    d.idade = pessoa::idade_anos(core::so_texto_json(ficha, "nascimento"), hoje);
    // Lower case because dados_da_receita compares it with "feminino" and "masculino".
    d.sexo = core::so_texto_json(ficha, "sexo").trimmed().toLower();
    // Filled in only when pessoa::fala_com_responsavel says so. Otherwise the guardian's name
    // stays blank, which the documents take as having no guardian.
    if (pessoa::fala_com_responsavel(ficha, hoje)) d.responsavel = pessoa::responsavel_de(ficha);
    return d;
}

// Optional parts are skipped when blank: "Ana" with the relation "mãe" gives "Ana (mãe)", followed
// by ", CPF ..." when there is one. The name is not checked here; the callers in this file do that
// first.
QString texto_do_responsavel(const pessoa::Responsavel& r) {
    QString t = r.nome.trimmed();
    if (!r.relacao.trimmed().isEmpty()) t += QStringLiteral(" (%1)").arg(r.relacao.trimmed());
    if (!r.cpf.trimmed().isEmpty()) t += QStringLiteral(", CPF ") + pessoa::cpf_formatado(r.cpf.trimmed());
    return t;
}

QString nome_do_uso(Uso uso) { return uso == Uso::Interno ? QStringLiteral("Uso interno") : QStringLiteral("Uso externo"); }

QString texto_do_atestado(const Atestado& a) {
    QString s;
    for (const pdf::Trecho& t : trechos_do_atestado(a)) s += t.texto;
    return s;
}

// Accepts a letter, two digits and up to two more digits, with or without the dot, in any case and
// with spaces: "k08", "K 08.8" and "K088" give "K08", "K08.8" and "K08.8". Anything else gives
// nullopt, and so does blank text, which callers have to tell apart from a wrong code.
std::optional<QString> cid_normalizado(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("^([A-Z])(\\d{2})(?:\\.?(\\d{1,2}))?$"));
    const QString t = texto.trimmed().toUpper().remove(QLatin1Char(' '));
    const auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    QString cid = m.captured(1) + m.captured(2);
    if (!m.captured(3).isEmpty()) cid += QLatin1Char('.') + m.captured(3);
    return cid;
}

// Gives the first problem found, as a message for the user, or nullopt when the certificate can be
// issued. gerar_atestado does not run these checks itself, so they belong before it.
std::optional<QString> problema_do_atestado(const Atestado& a) {
    if (!a.data.isValid()) return QStringLiteral("Data inválida. Use DD/MM/AAAA.");
    if (a.tipo == Atestado::Tipo::Comparecimento) {
        if (!a.inicio.isValid()) return QStringLiteral("Horário de início inválido. Use HH:MM.");
        if (!a.fim.isValid()) return QStringLiteral("Horário de término inválido. Use HH:MM.");
        // Compared only once both times are known to be valid. Equal times are refused too, as is
        // a visit that runs past midnight.
        if (a.fim <= a.inicio) return QStringLiteral("O horário de término deve ser depois do início.");
    } else {
        if (a.dias < 1) return QStringLiteral("Informe ao menos 1 dia de repouso.");
        if (a.dias > 365) return QStringLiteral("O repouso vai de 1 a 365 dias.");
    }
    if (!a.cid.trimmed().isEmpty() && !cid_normalizado(a.cid))
        return QStringLiteral("CID inválido. Use uma letra e dois números, como K08 ou K08.8 (ou deixe em branco).");
    // Without this message the code would simply be missing from the paper, since gerar_atestado
    // leaves out a CID that has no authorisation.
    if (!a.cid.trimmed().isEmpty() && !a.cid_autorizado)
        return QStringLiteral("O CID só sai no atestado com autorização: marque a autorização ou deixe o CID em branco.");
    return std::nullopt;
}

// Tries three readings, from the surest to the weakest: a city joined to its state, a state
// standing alone after the city, and the last part after the street number. The next is tried only
// while cidade is still empty. An empty result means the city is unknown, and local_e_data then
// prints the date alone.
QString cidade_do_endereco(const QString& endereco) {
    QString e = endereco;
    // Line breaks become commas, so an address typed over several lines splits into the same parts
    // as one typed in a single line.
    e.replace(QLatin1Char('\n'), QLatin1Char(',')).replace(QLatin1Char('\r'), QLatin1Char(','));
    // "Cidade - UF", "Cidade/UF", "Cidade – UF": the last such pair names the city.
    static const QRegularExpression par(QStringLiteral("([^,;\\-–/]+?)\\s*[-–/]\\s*([A-Za-z]{2})(?=\\s*(?:[,;\\-–.]|\\d|$))"));
    QString cidade;
    // Later pairs overwrite earlier ones, as the city tends to stand near the end. In "Rua X - AB,
    // Santos/SP" the first pair is dropped because AB is no state, and the second gives "Santos".
    for (auto it = par.globalMatch(e); it.hasNext();) {
        const auto m = it.next();
        if (ufs().contains(m.captured(2).toUpper())) cidade = m.captured(1).trimmed();
    }
    // "..., Cidade, UF": a part that is a state alone follows the city.
    if (cidade.isEmpty()) {
        const QStringList partes = e.split(QRegularExpression(QStringLiteral("[,;]")));
        // Goes backwards to find the last state, and stops at 1 because the city is taken from the
        // part before it: "Rua X, 100, Santos, SP" gives "Santos".
        for (qsizetype i = partes.size() - 1; i >= 1; --i) {
            if (ufs().contains(partes[i].trimmed().toUpper()) && partes[i].trimmed().size() == 2) {
                cidade = partes[i - 1].trimmed();
                break;
            }
        }
    }
    static const QRegularExpression digito(QStringLiteral("\\d"));
    // "Rua X, 100, Bairro, Cidade": after the street's number come the neighbourhood and the
    // city, so with two or more parts there the last is the city. One part alone may be either.
    if (cidade.isEmpty()) {
        static const QRegularExpression cep(QStringLiteral("^(CEP:?\\s*)?\\d{2}\\.?\\d{3}-?\\d{3}$"), QRegularExpression::CaseInsensitiveOption);
        QStringList partes;
        for (const QString& p : e.split(QRegularExpression(QStringLiteral("[,;]")))) {
            const QString t = p.trimmed();
            // Blank parts, a CEP and the country are dropped first: they would otherwise be
            // counted as parts after the number, or be taken for the city themselves, and a CEP's
            // digits would pass for the street number.
            if (t.isEmpty() || cep.match(t).hasMatch() || t.compare(QStringLiteral("Brasil"), Qt::CaseInsensitive) == 0) continue;
            partes << t;
        }
        // The last part holding a digit, taken as the street number; -1 when there is none, and
        // then no city is guessed.
        qsizetype numero = -1;
        for (qsizetype i = 0; i < partes.size(); ++i)
            if (partes[i].contains(digito)) numero = i;
        // "Rua X, 100, Centro, Santos" has 4 parts and the number at 1, so 4 - 1 - 1 = 2 parts
        // follow and "Santos" is taken. "Rua X, 100, Centro" leaves only 1, which may be a
        // neighbourhood, and gives nothing.
        if (numero >= 0 && partes.size() - 1 - numero >= 2) cidade = partes.last();
    }
    // A street number, a CEP or a neighbourhood's dash is no city.
    if (cidade.contains(digito) || cidade.size() < 2) return {};
    return cidade;
}

QString data_por_extenso(const QDate& data) {
    // An invalid date has month 0, which would index before the start of kMeses.
    if (!data.isValid()) return {};
    // The first of the month is written as an ordinal, "1º"; other days as plain numbers.
    const QString dia = data.day() == 1 ? QStringLiteral("1º") : QString::number(data.day());
    return QStringLiteral("%1 de %2 de %3").arg(dia, QString::fromUtf8(kMeses[data.month() - 1])).arg(data.year());
}

QString local_e_data(const QString& endereco, const QDate& data) {
    const QString cidade = cidade_do_endereco(endereco);
    return cidade.isEmpty() ? data_por_extenso(data) : cidade + QStringLiteral(", ") + data_por_extenso(data);
}

QString dia_da_semana_por_extenso(const QDate& data) {
    if (!data.isValid()) return {};
    return QString::fromUtf8(kDiasSemana[data.dayOfWeek() - 1]) + QStringLiteral(", ") + data_por_extenso(data);
}

// Phrases with their article, ready to be placed in a sentence, and an empty list when nothing is
// missing. The documents can be made all the same: assinatura_do_dentista fills the gaps with a
// title and a blank to write on.
QStringList faltas_do_dentista(const Clinica& c) {
    QStringList f;
    if (c.nome_dentista.trimmed().isEmpty()) f << QStringLiteral("o nome do dentista");
    if (c.cro.trimmed().isEmpty()) f << QStringLiteral("o CRO");
    return f;
}

// Tries "base.pdf", then "base_2.pdf", "base_3.pdf" and so on until a name is free, so that
// earlier documents are kept. It creates nothing: the name is taken only when the document is
// written.
QString caminho_livre(const QString& pasta, const QString& nome_base) {
    const QDir dir(pasta);
    QString caminho = dir.filePath(nome_base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(caminho); ++n) caminho = dir.filePath(QStringLiteral("%1_%2.pdf").arg(nome_base).arg(n));
    return caminho;
}

QString gerar_orcamento(const QString& pasta, const QDateTime& agora, const Orcamento& o, const Clinica& c) {
    // Refused before anything is drawn or any folder created.
    if (o.itens.empty()) throw std::invalid_argument("orçamento sem procedimentos");
    Folha f;
    cabecalho(f, c, QStringLiteral("ORÇAMENTO"));
    linha_paciente(f, o.paciente, 0);
    const bool com_responsavel = !o.responsavel.nome.trimmed().isEmpty();
    if (com_responsavel)
        f.e.paragrafo({{QStringLiteral("Responsável: "), false}, {texto_do_responsavel(o.responsavel), false}}, 10);
    f.e.paragrafo({{QStringLiteral("Data: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")), false}}, 10,
                  pdf::Alinhamento::Esquerda, 10);

    std::vector<QStringList> linhas;
    double tabela = 0;
    int n = 0;
    // One pass numbers the rows and adds up the table values, so the total below agrees with the
    // rows printed.
    for (const ItemOrcamento& i : o.itens) {
        linhas.push_back({QString::number(++n), i.descricao.trimmed(), comum::formatar_moeda(i.valor)});
        tabela += i.valor;
    }
    pdf::EstiloTabela est;
    est.tam_cabecalho = 10;
    est.tam_corpo = 10;
    est.entrelinha = 12;
    est.pad_h = 5;
    est.pad_v = 4;
    est.zebrado = true;
    est.centro_vertical = true;
    // One flag per column: the number and the value go to the right, the description to the left.
    est.direita = {true, false, true};
    // The number and value columns are fixed and the description takes the rest: 170 - 10 - 36 =
    // 124 mm.
    const double c1 = pdf::mm(10), c3 = pdf::mm(36);
    pdf::desenhar_tabela(f.fluxo, f.e.x0, {c1, f.e.largura - c1 - c3, c3},
                         {QStringLiteral("Nº"), QStringLiteral("Procedimento"), QStringLiteral("Valor de tabela")}, linhas,
                         est);

    // Totals against the right edge, kept together.
    f.e.espaco(10);
    // Two lines of 16 points, or three when there is an agreed value: 32 or 48. It has to follow
    // the lines printed below and their entrelinha.
    const double altura_totais = 16.0 * (o.valor_combinado ? 3 : 2);
    if (f.fluxo.y + altura_totais > f.fluxo.limite()) f.fluxo.nova_pagina();
    f.e.entrelinha = 16;
    f.e.paragrafo({{QStringLiteral("Valor de tabela: "), false}, {comum::formatar_moeda(tabela), false}}, 11,
                  pdf::Alinhamento::Direita);
    // Worked out from the sum of the table values, not item by item.
    f.e.paragrafo({{QStringLiteral("Valor praticado: "), false}, {comum::formatar_moeda(comum::valor_praticado(tabela)), true}},
                  11, pdf::Alinhamento::Direita);
    // An agreed value is added below the other two and does not replace them.
    if (o.valor_combinado) {
        f.e.paragrafo({{QStringLiteral("Valor combinado: "), true}, {comum::formatar_moeda(*o.valor_combinado), true}}, 12,
                      pdf::Alinhamento::Direita);
    }
    f.e.entrelinha = 14;
    f.e.espaco(8);
    f.e.paragrafo({{QStringLiteral("Validade: "), true}, {QStringLiteral("%1 dias").arg(o.validade_dias), false}}, 10);

    // A minor's budget is signed by the guardian.
    Assinatura paciente;
    if (com_responsavel) {
        const QString relacao = o.responsavel.relacao.trimmed();
        paciente.linhas << o.responsavel.nome.trimmed()
                        << (relacao.isEmpty() ? QStringLiteral("Responsável") : QStringLiteral("Responsável (%1)").arg(relacao));
    } else {
        // The first line is printed in bold under the signature, the second explains who may sign.
        paciente.linhas << (o.paciente.trimmed().isEmpty() ? QStringLiteral("Paciente") : o.paciente.trimmed())
                        << QStringLiteral("Paciente ou responsável");
    }
    local_data_e_assinaturas(f, c, agora.date(), {assinatura_do_dentista(c), paciente});
    return gravar(f, pasta, nome_datado(QStringLiteral("orcamento"), agora), QStringLiteral("Orçamento — ") + o.paciente.trimmed());
}

namespace {

// The patient's lines of a prescription: the name, age and sex, the address and, for a
// minor, the guardian. What the record lacks is left as a line to fill in by hand.
void dados_da_receita(Folha& f, const Receita& r) {
    linha_paciente(f, r.paciente, 2);
    const QString branco = QStringLiteral("________");
    const DadosPaciente& d = r.dados;
    // An unknown age is different from 0: the first leaves a blank to fill in, the second prints
    // "menos de 1 ano".
    const QString idade = !d.idade                ? branco
                          : *d.idade == 0         ? QStringLiteral("menos de 1 ano")
                          : *d.idade == 1         ? QStringLiteral("1 ano")
                                                  : QStringLiteral("%1 anos").arg(*d.idade);
    // Any text other than the two known words, blank included, becomes a line to fill in by hand.
    QString sexo = d.sexo.trimmed().toLower();
    sexo = sexo == QLatin1String("feminino")    ? QStringLiteral("Feminino")
           : sexo == QLatin1String("masculino") ? QStringLiteral("Masculino")
                                                : branco;
    f.e.entrelinha = 14;
    f.e.paragrafo({{QStringLiteral("Idade: "), false}, {idade, false}, {QStringLiteral("      Sexo: "), false}, {sexo, false}},
                  10, pdf::Alinhamento::Esquerda, 2);
    // Joins an address of several lines into one and squeezes its runs of spaces.
    const QString endereco = d.endereco.simplified();
    f.e.paragrafo({{QStringLiteral("Endereço: "), false},
                   {endereco.isEmpty() ? QStringLiteral("____________________________________________") : endereco, false}},
                  10, pdf::Alinhamento::Esquerda, 2);
    if (!d.responsavel.nome.trimmed().isEmpty())
        f.e.paragrafo({{QStringLiteral("Responsável: "), false}, {texto_do_responsavel(d.responsavel), false}}, 10,
                      pdf::Alinhamento::Esquerda, 2);
    f.e.espaco(6);
}

// One copy of the prescription, from the top of the current page.
void desenhar_receita(Folha& f, const Receita& r, const Clinica& c, const QDate& dia, const QString& via) {
    cabecalho(f, c, QStringLiteral("RECEITUÁRIO"));
    if (!via.isEmpty()) {
        f.e.entrelinha = 14;
        f.e.paragrafo({{via, true}}, 11, pdf::Alinhamento::Centro, 6);
    }
    dados_da_receita(f, r);

    const double recuo = pdf::mm(6);
    // Runs on across both groups: two medicines for internal use and one for external use are
    // numbered 1, 2 and 3.
    int numero = 0;
    for (Uso uso : {Uso::Interno, Uso::Externo}) {
        // Points into r.itens, keeping the order in which the medicines were entered; the list
        // must not change while the groups are drawn.
        std::vector<const Medicamento*> grupo;
        for (const Medicamento& m : r.itens)
            if (m.uso == uso) grupo.push_back(&m);
        if (grupo.empty()) continue;
        // The group's title stays with its first medicine.
        if (f.fluxo.y + 16 + 16 + 14 > f.fluxo.limite()) f.fluxo.nova_pagina();
        f.e.espaco(6);
        f.e.entrelinha = 16;
        f.e.paragrafo({{nome_do_uso(uso), true}}, 12, pdf::Alinhamento::Esquerda, 4);
        for (const Medicamento* m : grupo) {
            ++numero;
            // The name (wrapped) with the dose at the right of its last line, joined by dots.
            HPDF_Font negrito = f.doc.helvetica_bold();
            HPDF_Font regular = f.doc.helvetica();
            const QByteArray dose = pdf::cp1252(m->dose.trimmed());
            const double w_dose = pdf::largura(regular, 11, dose);
            // From the 170 mm come off the 6 mm indent, the dose and a 10 mm gap, which leaves 154
            // mm less the dose. The floor of 40 mm keeps a long dose from squeezing the name into
            // a sliver.
            const double largura_nome = std::max(pdf::mm(40), f.e.largura - recuo - w_dose - pdf::mm(10));
            QStringList nome = pdf::quebrar_linhas(m->nome.trimmed(), negrito, 11, largura_nome);
            const QStringList instr = m->instrucoes.trimmed().isEmpty()
                                          ? QStringList()
                                          : pdf::quebrar_linhas(m->instrucoes.trimmed(), regular, 10, f.e.largura - recuo);
            // 15 points a line, the same step as fluxo.y takes in the loop below; the two have to
            // change together.
            const double alt_nome = 15.0 * nome.size();
            // The name stays with the first line of its instructions.
            if (f.fluxo.y + alt_nome + (instr.isEmpty() ? 0 : 13) > f.fluxo.limite()) f.fluxo.nova_pagina();
            // Taken after the possible page break, so that name, number and dose land on the page
            // where the flow now stands.
            HPDF_Page pg = f.fluxo.pagina();
            const QByteArray num = pdf::cp1252(QStringLiteral("%1.").arg(numero));
            // The number goes on the first line of the name and the dose on the last, which are
            // the same line when the name does not wrap.
            for (int i = 0; i < nome.size(); ++i) {
                const double base = f.fluxo.y + kAscendente * 11;
                if (i == 0) pdf::texto(pg, negrito, 11, f.e.x0, pdf::Fluxo::yb(base), num);
                const QByteArray b = pdf::cp1252(nome[i]);
                pdf::texto(pg, negrito, 11, f.e.x0 + recuo, pdf::Fluxo::yb(base), b);
                if (i == nome.size() - 1 && !dose.isEmpty()) {
                    const double x_dose = f.e.x0 + f.e.largura - w_dose;
                    pdf::texto(pg, regular, 11, x_dose, pdf::Fluxo::yb(base), dose);
                    const double x_fim_nome = f.e.x0 + recuo + pdf::largura(negrito, 11, b) + 4;
                    // The dots keep 4 points away from the name and from the dose, and are left
                    // out when 8 points or less remain between them. This also covers a name that
                    // reaches the dose, where the line would run backwards.
                    if (x_dose - 4 - x_fim_nome > 8) {
                        HPDF_Page_SetRGBStroke(pg, 0.5f, 0.5f, 0.5f);
                        HPDF_Page_SetLineWidth(pg, 0.8f);
                        // One point drawn and three left open, which at this width looks like a
                        // row of dots.
                        const HPDF_UINT16 tracos[] = {1, 3};
                        HPDF_Page_SetDash(pg, tracos, 2, 0);
                        HPDF_Page_MoveTo(pg, static_cast<HPDF_REAL>(x_fim_nome), static_cast<HPDF_REAL>(pdf::Fluxo::yb(base)));
                        HPDF_Page_LineTo(pg, static_cast<HPDF_REAL>(x_dose - 4), static_cast<HPDF_REAL>(pdf::Fluxo::yb(base)));
                        HPDF_Page_Stroke(pg);
                        // The dash stays in the page's graphics state; without this reset the
                        // signature line drawn later on the same page would be dotted too.
                        HPDF_Page_SetDash(pg, nullptr, 0, 0);
                    }
                }
                f.fluxo.y += 15;
            }
            f.doc.verificar("medicamento");
            if (!instr.isEmpty()) {
                // A narrower writer, indented like the name, over the same flow: after it, f.e
                // goes on below the instructions. Its spacing of 13 is the one reserved in the
                // page check above.
                pdf::Escritor sub{f.doc, f.fluxo, f.e.largura - recuo, f.e.x0 + recuo, 13};
                sub.paragrafo({{m->instrucoes.trimmed(), false}}, 10);
            }
            f.e.espaco(8);
        }
    }
    if (r.duas_vias) {
        f.e.espaco(4);
        f.e.entrelinha = 12;
        // The colour belongs to the shared writer; if it were not restored, the place and date
        // below and the whole second copy would come out grey.
        const pdf::Cor antes = f.e.cor;
        f.e.cor = kCinza;
        f.e.paragrafo({{QStringLiteral("Receita de antimicrobiano: válida por 10 dias a partir da data de emissão."), false}}, 9);
        f.e.cor = antes;
    }
    f.e.entrelinha = 14;
    local_data_e_assinaturas(f, c, dia, {assinatura_do_dentista(c)});
}

}  // namespace

QString gerar_receituario(const QString& pasta, const QDateTime& agora, const Receita& r, const Clinica& c) {
    Folha f;
    const QString rodape = QStringLiteral("Receituário — ") + r.paciente.trimmed();
    // A single copy has no label and is numbered as one document.
    if (!r.duas_vias) {
        desenhar_receita(f, r, c, agora.date(), {});
        return gravar(f, pasta, nome_datado(QStringLiteral("receituario"), agora), rodape);
    }
    // The pharmacy keeps the first copy, the patient the second: the same prescription twice,
    // each from a page of its own and numbered on its own.
    std::vector<Parte> partes;
    const QString vias[] = {QStringLiteral("1ª via: farmácia"), QStringLiteral("2ª via: paciente")};
    for (const QString& via : vias) {
        // The first copy uses the page the flow already stands on; a new page here for it too
        // would leave a blank one in front.
        if (!partes.empty()) f.fluxo.nova_pagina();
        // The index of the current page, read after the page break. If the first copy fills 2
        // pages, it is recorded as {0, 2}; the second then starts with 3 pages in the document and
        // is recorded from page 2.
        const int primeira = f.fluxo.paginas() - 1;
        desenhar_receita(f, r, c, agora.date(), via);
        partes.push_back({primeira, f.fluxo.paginas() - primeira, rodape + QStringLiteral(" · ") + via});
    }
    return gravar(f, pasta, nome_datado(QStringLiteral("receituario"), agora), partes);
}

QString gerar_atestado(const QString& pasta, const QDateTime& agora, const Atestado& a, const Clinica& c) {
    Folha f;
    cabecalho(f, c, QStringLiteral("ATESTADO"));
    f.e.espaco(14);
    f.e.entrelinha = 20;
    f.e.paragrafo(trechos_do_atestado(a), 12, pdf::Alinhamento::Esquerda, 8);
    const bool com_responsavel = !a.responsavel.nome.trimmed().isEmpty();
    if (com_responsavel)
        f.e.paragrafo({{QStringLiteral("Responsável: "), false}, {texto_do_responsavel(a.responsavel), false}}, 11,
                      pdf::Alinhamento::Esquerda, 8);
    // The diagnosis is the patient's secret: printed only with the patient's consent.
    if (const auto cid = cid_normalizado(a.cid); cid && !a.cid.trimmed().isEmpty() && a.cid_autorizado) {
        // Prints the normalised form, so "k088" comes out as "K08.8". A code that cannot be
        // normalised is left out without an error.
        f.e.paragrafo({{QStringLiteral("CID-10: "), false}, {*cid, true}}, 12);
        f.e.entrelinha = 12;
        // Names whoever gave the consent: the guardian when the certificate has one, otherwise the
        // patient.
        f.e.paragrafo({{com_responsavel ? QStringLiteral("Código informado com a autorização do(a) responsável.")
                                        : QStringLiteral("Código informado com a autorização do(a) paciente."),
                        false}},
                      9);
    }
    f.e.entrelinha = 14;
    // Signed with the day of issue, which may differ from a.data, the day of the visit named in
    // the text.
    local_data_e_assinaturas(f, c, agora.date(), {assinatura_do_dentista(c)});
    return gravar(f, pasta, nome_datado(QStringLiteral("atestado"), agora), QStringLiteral("Atestado — ") + a.paciente.trimmed());
}

QString gerar_agenda_dia(const QString& pasta, const QDateTime& agora, const AgendaDia& d, const Clinica& c) {
    // An empty day is refused before anything is drawn, so no agenda without rows is written.
    if (d.consultas.empty()) throw std::invalid_argument("dia sem agendamentos");
    Folha f;
    cabecalho(f, c, QStringLiteral("AGENDA DO DIA"));
    f.e.entrelinha = 15;
    QString dia = dia_da_semana_por_extenso(d.dia);
    // The weekday names are in lower case for use within a sentence; here the text stands alone
    // and gets a capital. The check matters because an invalid date gives an empty text, which has
    // no first letter.
    if (!dia.isEmpty()) dia[0] = dia[0].toUpper();
    f.e.paragrafo({{dia, false}}, 12, pdf::Alinhamento::Centro, 10);

    std::vector<QStringList> linhas;
    // A missing hour shows as "--:--", and an unconfirmed visit leaves its cell empty instead of
    // saying no, so the confirmed ones stand out.
    for (const ConsultaDia& k : d.consultas)
        linhas.push_back({k.hora.isEmpty() ? QStringLiteral("--:--") : k.hora, k.paciente, k.telefone,
                          k.confirmado ? QStringLiteral("Sim") : QString(), k.obs});
    pdf::EstiloTabela est;
    est.tam_cabecalho = 10;
    est.tam_corpo = 10;
    est.entrelinha = 12;
    est.pad_h = 4;
    est.pad_v = 5;
    est.zebrado = true;
    est.centro_vertical = false;
    // The four fixed columns take 16 + 50 + 32 + 24 = 122 mm, which leaves 48 mm of the 170 for
    // the notes.
    const double c1 = pdf::mm(16), c2 = pdf::mm(50), c3 = pdf::mm(32), c4 = pdf::mm(24);
    pdf::desenhar_tabela(f.fluxo, f.e.x0, {c1, c2, c3, c4, f.e.largura - c1 - c2 - c3 - c4},
                         {QStringLiteral("Hora"), QStringLiteral("Paciente"), QStringLiteral("Telefone"),
                          QStringLiteral("Confirmado"), QStringLiteral("Observação")},
                         linhas, est);
    f.e.espaco(8);
    f.e.entrelinha = 13;
    const auto n = d.consultas.size();
    f.e.paragrafo({{n == 1 ? QStringLiteral("1 agendamento") : QStringLiteral("%1 agendamentos").arg(n), true}}, 10);
    f.e.paragrafo({{QStringLiteral("Impresso em ") + agora.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")), false}}, 9);
    // Named after the day listed, not the moment of printing as the other documents are. Printing
    // the same day again gives "_2", and the time of printing stands on the page itself.
    const QString nome_base = QStringLiteral("agenda_") + d.dia.toString(QStringLiteral("yyyy-MM-dd"));
    return gravar(f, pasta, nome_base, QStringLiteral("Agenda de ") + d.dia.toString(QStringLiteral("dd/MM/yyyy")));
}

}  // namespace documentos_pdf
