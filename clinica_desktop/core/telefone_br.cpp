/*
 * Turns a telephone typed as free text into 55, area code and number, or into a refusal with its
 * reason. ler first reduces the text to digits, then removes the country, trunk and carrier
 * prefixes, and only then judges the area code and the first digit of the number. ddd_da_clinica
 * and formatar cut its result at fixed positions, which works because an accepted number has a
 * two-digit country code followed by a two-digit area code. The usual order is to read the
 * clinic's telephone first and pass its area code to ler as the default for patients' numbers.
 */
#include "clinica_desktop/core/telefone_br.h"

#include <QRegularExpression>

namespace telefone_br {

namespace {

// Leaves `internacional` empty, which is what makes ok() false, and the type at Nenhum.
Numero recusa(const QString& motivo) {
    Numero n;
    n.motivo = motivo;
    return n;
}

// Gives the start of a sentence; the caller adds the rest, beginning with a space.
QString citado(const QString& texto) {
    // A very long text would make the tooltip useless: its start is enough to recognise it.
    QString t = texto.simplified();
    // 40 characters pass unchanged; 41 or more become 39 and an ellipsis, so the quote never
    // exceeds 40.
    if (t.size() > 40) t = t.left(39) + QChar(0x2026);
    return QStringLiteral("O telefone \u201C%1\u201D").arg(t);
}

}  // namespace

// Callers pass the result of toInt(), which is 0 for text that is no number; 0 is not in the list,
// so that is refused too.
bool ddd_valido(int ddd) {
    // The area codes in use (Anatel's numbering plan).
    static constexpr int kDdds[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 27, 28, 31, 32, 33,
                                    34, 35, 37, 38, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 53, 54, 55,
                                    61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 73, 74, 75, 77, 79, 81, 82,
                                    83, 84, 85, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97, 98, 99};
    for (int d : kDdds)
        if (d == ddd) return true;
    return false;
}

Numero ler(const QString& texto, const QString& ddd_padrao) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return recusa(QStringLiteral("Não há telefone no cadastro do paciente."));
    const QString cit = citado(texto);

    // "0xx11 ..." is an old way of writing the trunk prefix with a blank carrier code.
    static const QRegularExpression kZeroXX(QStringLiteral("^0\\s*[xX]{2}"));
    // Must come before the scan, which refuses letters: "0xx11 3333-4444" becomes "011 3333-4444"
    // and then follows the path of the trunk 0.
    t.replace(kZeroXX, QStringLiteral("0"));

    bool mais = false;
    QString d;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Compared by range because QChar::isDigit also accepts the digits of other scripts.
        if (c >= u'0' && c <= u'9') {
            d += c;
        } else if (c == u'+' && d.isEmpty() && !mais) {
            // One plus sign, and only before the first digit: "(+55) 11..." passes, while a later
            // or second plus ends in the refusal below.
            mais = true;
        } else if (c.isSpace() || c == u'.' || c == u'-' || c == u'(' || c == u')' || c == QChar(0x2010) ||
                   c == QChar(0x2013)) {
            // separators people type
        } else {
            return recusa(cit + QStringLiteral(" tem letras ou sinais que não fazem parte de um número "
                                               "(talvez dois números ou um ramal). Corrija-o no cadastro."));
        }
    }
    if (d.isEmpty()) return recusa(cit + QStringLiteral(" não tem números."));

    if (mais) {
        if (!d.startsWith(QLatin1String("55")))
            return recusa(cit + QStringLiteral(" é de outro país; só números do Brasil (+55) são aceitos."));
        // The plus makes 55 the country code for certain, so area code and number must both
        // follow. "+55 98765-4321" leaves 9 digits and is refused without trying `ddd_padrao`.
        d = d.mid(2);
        if (d.size() != 10 && d.size() != 11)
            return recusa(cit + (d.size() < 10 ? QStringLiteral(" tem dígitos de menos depois do +55 (faltam o DDD ou o número).")
                                               : QStringLiteral(" tem dígitos demais depois do +55.")));
    } else if (d.startsWith(QLatin1String("00"))) {
        return recusa(cit + QStringLiteral(" parece um número internacional; escreva-o como +55, DDD e número."));
    } else if (d.startsWith(QLatin1Char('0'))) {
        static const QRegularExpression kServico(QStringLiteral("^0[3589]00"));
        // 0800 123 4567 has 11 digits. Without this test it would still be refused, but as the
        // nonexistent area code 80, which tells the receptionist less.
        if (kServico.match(d).hasMatch() && d.size() == 11)
            return recusa(cit + QStringLiteral(" é um número de serviço (0800, 0300...) e não tem WhatsApp."));
        // "0 15 11 98765-4321" has 14 digits: 13 after the 0, and 11 once the carrier code 15 is
        // gone.
        d = d.mid(1);
        // After the trunk 0: the DDD and the number, or a carrier code (two digits) before them.
        if (d.size() == 12 || d.size() == 13) d = d.mid(2);
        if (d.size() != 10 && d.size() != 11)
            return recusa(cit + QStringLiteral(" não tem a forma de um número brasileiro (0, DDD e número)."));
    } else if ((d.size() == 12 || d.size() == 13) && d.startsWith(QLatin1String("55"))) {
        // Length decides, since 55 is also an area code: 5511987654321 (13 digits) loses its 55,
        // while 55987654321 (11 digits) keeps it as the DDD.
        d = d.mid(2);  // the country code without the +
    }

    QString ddd, numero;
    if (d.size() == 10 || d.size() == 11) {
        ddd = d.left(2);
        numero = d.mid(2);
    } else if (d.size() == 8 || d.size() == 9) {
        // The default is checked only when it is needed, so a bad one does no harm to a number
        // that has its own area code.
        if (ddd_padrao.size() != 2 || !ddd_valido(ddd_padrao.toInt()))
            return recusa(cit + QStringLiteral(" não tem DDD, e o telefone da clínica nas Configurações também não "
                                               "(ele daria o DDD da cidade). Acrescente o DDD no cadastro."));
        ddd = ddd_padrao;
        numero = d;
    } else if (d.size() < 8) {
        return recusa(cit + QStringLiteral(" tem dígitos de menos para um número de telefone."));
    } else {
        return recusa(cit + QStringLiteral(" tem dígitos demais para um número brasileiro."));
    }

    // Also catches prefixes cut wrongly from a mistyped number, such as one that leaves 20 in
    // front.
    if (!ddd_valido(ddd.toInt())) return recusa(cit + QStringLiteral(" tem o DDD %1, que não existe.").arg(ddd));

    Numero n;
    const QChar primeiro = numero.at(0);
    if (numero.size() == 9) {
        if (primeiro != u'9')
            return recusa(cit + QStringLiteral(" tem 9 dígitos depois do DDD, mas não começa com 9 como os celulares."));
        n.tipo = Tipo::Celular;
    } else {
        // Eight digits starting with 6 to 9 are refused instead of getting a 9 in front; 2 to 5 is
        // a landline, and 0 or 1 is refused next.
        if (primeiro >= u'6')
            return recusa(cit + QStringLiteral(" parece um celular sem o 9 da frente. Confirme o número com o paciente."));
        if (primeiro < u'2') return recusa(cit + QStringLiteral(" não é um número de telefone fixo nem de celular."));
        n.tipo = Tipo::Fixo;
    }
    n.internacional = QStringLiteral("55") + ddd + numero;
    return n;
}

QString ddd_da_clinica(const QString& telefone_clinica) {
    // Read without a default, so a clinic telephone lacking its area code gives empty text, which
    // ler then treats as no default.
    const Numero n = ler(telefone_clinica);
    return n.ok() ? n.internacional.mid(2, 2) : QString();
}

QString formatar(const Numero& n) {
    if (!n.ok()) return {};
    const QString ddd = n.internacional.mid(2, 2);
    const QString num = n.internacional.mid(4);
    // The last four digits go after the hyphen: 987654321 splits at 5 into 98765-4321, and
    // 33334444 at 4 into 3333-4444.
    const qsizetype corte = num.size() - 4;
    return QStringLiteral("+55 (%1) %2-%3").arg(ddd, num.left(corte), num.mid(corte));
}

}  // namespace telefone_br
