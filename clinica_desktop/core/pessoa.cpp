/*
 * Checks and formats CPFs, works out ages, and decides whether a patient's guardian is the one to
 * be addressed. The functions keep no state; the last one joins the guardian read from the record
 * with the age rule.
 */
#include "clinica_desktop/core/pessoa.h"

#include "clinica_desktop/aniversarios.h"

namespace pessoa {

// Keeps ASCII digits only, so that subtracting '0' in the check below is right; digits of other
// scripts, which isDigit accepts, are dropped.
QString cpf_digitos(const QString& cpf) {
    QString d;
    for (const QChar c : cpf)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d.append(c);
    return d;
}

EstadoCpf avaliar_cpf(const QString& cpf) {
    const QString texto = cpf.trimmed();
    if (texto.isEmpty()) return EstadoCpf::vazio;
    // Only digits and the usual separators belong in a CPF.
    for (const QChar c : texto) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char(' ') &&
            c != QLatin1Char('/'))
            return EstadoCpf::incompleto;
    }
    const QString d = cpf_digitos(texto);
    if (d.size() != 11) return EstadoCpf::incompleto;
    // Eleven equal digits pass the arithmetic but are no one's CPF.
    if (d.count(d.at(0)) == 11) return EstadoCpf::invalido;
    // The first n digits are weighted from n + 1 down to 2, and a remainder of 10 counts as 0. For
    // 123.456.789-09 the first sum is 210, and 2100 % 11 is 10, giving 0; the second is 255, and
    // 2550 % 11 gives 9.
    auto digito = [&d](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (d.at(i).unicode() - '0') * (n + 1 - i);
        const int resto = (soma * 10) % 11;
        return resto == 10 ? 0 : resto;
    };
    const bool ok = digito(9) == d.at(9).unicode() - '0' && digito(10) == d.at(10).unicode() - '0';
    return ok ? EstadoCpf::valido : EstadoCpf::invalido;
}

QString cpf_formatado(const QString& cpf) {
    const QString d = cpf_digitos(cpf);
    if (d.size() != 11) return cpf;
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

std::optional<int> idade_anos(const QString& nascimento, const QDate& hoje) {
    const auto data = aniversarios::ler_nascimento(nascimento);
    if (!data || *data > hoje) return std::nullopt;
    int idade = hoje.year() - data->year();
    // Takes one off while this year's birthday is still ahead: born 20/08/2000, the age on
    // 10/08/2024 is 23, and 24 from 20/08/2024.
    if (aniversarios::aniversario_em(*data, hoje.year()) > hoje) --idade;
    return idade;
}

bool menor_de_idade(const QString& nascimento, const QDate& hoje) {
    const auto idade = idade_anos(nascimento, hoje);
    return idade && *idade < 18;
}

Responsavel responsavel_de(const core::Json& ficha) {
    Responsavel r;
    if (!ficha.is_object()) return r;
    const auto it = ficha.find("responsavel");
    if (it == ficha.end() || !it->is_object()) return r;
    r.nome = core::so_texto_json(*it, "nome").trimmed();
    r.cpf = core::so_texto_json(*it, "cpf").trimmed();
    r.telefone = core::so_texto_json(*it, "telefone").trimmed();
    r.relacao = core::so_texto_json(*it, "relacao").trimmed();
    return r;
}

// Writes all four keys even when empty, trimmed as responsavel_de trims them.
core::Json responsavel_json(const Responsavel& r) {
    core::Json o = core::Json::object();
    o["nome"] = core::u8(r.nome.trimmed());
    o["cpf"] = core::u8(r.cpf.trimmed());
    o["telefone"] = core::u8(r.telefone.trimmed());
    o["relacao"] = core::u8(r.relacao.trimmed());
    return o;
}

// The order decides: without a guardian's name even a minor is addressed directly, and a minor's
// own telephone is not considered. An unreadable birth date falls through to the telephone test.
bool fala_com_responsavel(const core::Json& ficha, const QDate& hoje) {
    const Responsavel r = responsavel_de(ficha);
    if (r.nome.isEmpty()) return false;
    if (menor_de_idade(core::so_texto_json(ficha, "nascimento"), hoje)) return true;
    return core::so_texto_json(ficha, "telefone").trimmed().isEmpty();
}

}  // namespace pessoa
