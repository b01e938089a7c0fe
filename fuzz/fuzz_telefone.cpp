// Telephone numbers and WhatsApp links: any typed text is either read into a valid Brazilian
// number or refused with a reason, and any message survives its percent-encoding.
#include "apoio_fuzz.h"
#include "clinica_desktop/core/mensagens.h"
#include "clinica_desktop/core/telefone_br.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const QString entrada = fuzz::texto(dados, n);
    // The first line as the patient's number, the second as the clinic's.
    const QStringList linhas = entrada.split(u'\n');
    const QString ddd = telefone_br::ddd_da_clinica(linhas.value(1));
    FUZZ_CONFIRMAR(ddd.isEmpty() || telefone_br::ddd_valido(ddd.toInt()));
    const auto num = telefone_br::ler(linhas.value(0), ddd);
    if (num.ok()) {
        const QString& d = num.internacional;
        FUZZ_CONFIRMAR(num.motivo.isEmpty());
        FUZZ_CONFIRMAR(d.size() == 12 || d.size() == 13);
        for (QChar c : d) FUZZ_CONFIRMAR(c >= u'0' && c <= u'9');
        FUZZ_CONFIRMAR(d.startsWith(QLatin1String("55")) && telefone_br::ddd_valido(d.mid(2, 2).toInt()));
        FUZZ_CONFIRMAR(d.size() == 13 ? d.at(4) == u'9' : (d.at(4) >= u'2' && d.at(4) <= u'5'));
        // Reading its own international form gives it back.
        FUZZ_CONFIRMAR(telefone_br::ler(QStringLiteral("+") + d).internacional == d);
        FUZZ_CONFIRMAR(!telefone_br::formatar(num).isEmpty());
    } else {
        FUZZ_CONFIRMAR(!num.motivo.isEmpty());
    }

    // The whole input as a message: only unreserved ASCII in the link, the text read back whole.
    const QString link = mensagens::link_whatsapp(QStringLiteral("5511987654321"), entrada);
    const qsizetype q = link.indexOf(u'=');
    FUZZ_CONFIRMAR(q > 0);
    for (QChar c : link.mid(q + 1))
        FUZZ_CONFIRMAR(c.unicode() < 128 && (c.isLetterOrNumber() || QStringLiteral("%-._~").contains(c)));
    QString esperado = entrada;
    esperado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FUZZ_CONFIRMAR(QUrl::fromPercentEncoding(link.mid(q + 1).toLatin1()) == esperado);
    return 0;
}
