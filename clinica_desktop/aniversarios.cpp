/*
 * Picks the patients with a birthday in the current month and orders them for display. do_mes
 * reads birth dates through ler_nascimento, places them in the year of `hoje` with aniversario_em
 * and sorts the result; texto_idade words an age. Today's date comes in as a parameter, so the
 * result depends only on the arguments.
 */
#include "clinica_desktop/aniversarios.h"

#include <QRegularExpression>
#include <algorithm>

namespace aniversarios {

std::optional<QDate> ler_nascimento(const QString& texto) {
    static const QRegularExpression kForma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = kForma.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

QDate aniversario_em(const QDate& nascimento, int ano) {
    if (nascimento.month() == 2 && nascimento.day() == 29 && !QDate::isLeapYear(ano)) return QDate(ano, 2, 28);
    return QDate(ano, nascimento.month(), nascimento.day());
}

QVector<Aniversariante> do_mes(const QVector<Paciente>& pacientes, const QDate& hoje) {
    QVector<Aniversariante> out;
    for (const Paciente& p : pacientes) {
        const auto nasc = ler_nascimento(p.nascimento);
        // Comparing birth months is enough even for 29/02, which stays in February when moved to
        // the 28th.
        if (!nasc || nasc->month() != hoje.month() || *nasc > hoje) continue;
        const int idade = hoje.year() - nasc->year();
        if (idade < 1) continue;
        const QDate festa = aniversario_em(*nasc, hoje.year());
        out.push_back({p.slug, p.nome, p.telefone, *nasc, festa.day(), idade, festa == hoje});
    }
    std::sort(out.begin(), out.end(), [](const Aniversariante& a, const Aniversariante& b) {
        // The slug comes last to fix the order of equal names, since std::sort does not keep the
        // input order of ties.
        if (a.hoje != b.hoje) return a.hoje;
        if (a.dia != b.dia) return a.dia < b.dia;
        const int n = QString::compare(a.nome, b.nome, Qt::CaseInsensitive);
        if (n != 0) return n < 0;
        return a.slug < b.slug;
    });
    return out;
}

QString texto_idade(int idade) {
    return idade == 1 ? QStringLiteral("1 ano") : QStringLiteral("%1 anos").arg(idade);
}

}  // namespace aniversarios
