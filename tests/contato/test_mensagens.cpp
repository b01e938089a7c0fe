// The WhatsApp message templates: their file beside the clinic settings, the placeholders and
// the wa.me link whose text must survive accents, emoji, & # ? and line breaks.

#include "apoio.h"
#include "clinica_desktop/core/mensagens.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The text a browser reads back from the link's query.
QString texto_do_link(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << link.toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("wa.me"));
    const QString q = url.query(QUrl::FullyEncoded);
    EXPECT_TRUE(q.startsWith(QLatin1String("text="))) << q.toStdString();
    return QUrl::fromPercentEncoding(q.mid(5).toLatin1());
}

TEST(Mensagens, LinkLevaOTextoIntacto) {
    struct Caso {
        const char* texto;
        const char* trecho_codificado;  // part of the encoded query, where the form matters
    };
    const Caso casos[] = {
        {"Olá, João! Consulta às 14:30.", "Ol%C3%A1%2C%20Jo%C3%A3o%21"},
        {"Parabéns 🎉🦷", "%F0%9F%8E%89%F0%9F%A6%B7"},
        {"Tom & Jerry #1 ?sim=1&b=2", "Tom%20%26%20Jerry%20%231%20%3Fsim%3D1%26b%3D2"},
        {"linha 1\nlinha 2", "linha%201%0Alinha%202"},
        {"a\r\nb\rc", "a%0Ab%0Ac"},
        {"100% + 50%", "100%25%20%2B%2050%25"},
        {"", ""},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        SCOPED_TRACE(c.texto);
        const QString link = mensagens::link_whatsapp(QStringLiteral("5511987654321"), texto);
        EXPECT_TRUE(link.startsWith(QLatin1String("https://wa.me/5511987654321?text=")));
        EXPECT_TRUE(link.contains(QLatin1String(c.trecho_codificado))) << link.toStdString();
        // Only unreserved ASCII is left: nothing a shell, a browser or the opener could cut.
        for (QChar ch : link.mid(link.indexOf(QLatin1Char('=')) + 1))
            EXPECT_TRUE((ch.isLetterOrNumber() && ch.unicode() < 128) || QStringLiteral("%-._~").contains(ch)) << int(ch.unicode());
        QString esperado = texto;
        esperado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_EQ(texto_do_link(link), esperado);
    }
}

TEST(Mensagens, PreenchimentoDosMarcadores) {
    mensagens::Dados d{QStringLiteral("  Maria   da Silva "), QStringLiteral("Clínica Sorriso"), QStringLiteral("17/12/2026"),
                       QStringLiteral("09:30"), QStringLiteral("40"), QStringLiteral(" Carla  Sá ")};
    EXPECT_EQ(mensagens::preencher(mensagens::padrao().confirmacao, d),
              QStringLiteral("Olá, Maria da Silva! Sua consulta na Clínica Sorriso está marcada para 17/12/2026 às 09:30. "
                             "Podemos confirmar?"));
    EXPECT_EQ(mensagens::preencher(QStringLiteral("{primeiro_nome}, {idade} anos {x} {nome"), d),
              QStringLiteral("Maria, 40 anos {x} {nome"));
    // The guardian is greeted by first name, about the patient.
    EXPECT_EQ(mensagens::preencher(mensagens::padrao().confirmacao_responsavel, d),
              QStringLiteral("Olá, Carla! Lembramos a consulta de Maria na Clínica Sorriso, marcada para 17/12/2026 às 09:30. "
                             "Podemos confirmar?"));
    EXPECT_TRUE(mensagens::marcadores().contains(QStringLiteral("{responsavel}")));
    // A name that looks like a placeholder is not filled again.
    d.nome = QStringLiteral("{hora}");
    EXPECT_EQ(mensagens::preencher(QStringLiteral("{nome} {hora}"), d), QStringLiteral("{hora} 09:30"));
    // Without a clinic name the sentence still reads well.
    d.clinica.clear();
    EXPECT_TRUE(mensagens::preencher(mensagens::padrao().aniversario, d).contains(QStringLiteral("equipe da nossa clínica")));
    for (const QString& m : mensagens::marcadores()) EXPECT_TRUE(m.startsWith(u'{') && m.endsWith(u'}'));
}

TEST(Mensagens, ArquivoComPadroes) {
    apoio::BaseTemporaria base;
    const QString arq = mensagens::caminho(base.caminho());
    EXPECT_TRUE(arq.endsWith(QLatin1String("dados_local/config/mensagens.json")));
    // No file: the defaults.
    EXPECT_EQ(mensagens::ler(arq).confirmacao, mensagens::padrao().confirmacao);

    // Saved, with an emptied template going back to its default.
    mensagens::Modelos m;
    m.confirmacao = QStringLiteral("  Oi {nome}, confirma {data}? 🦷  ");
    m.aniversario = QStringLiteral("  ");
    m.confirmacao_responsavel = QStringLiteral("Oi {responsavel}, {primeiro_nome} vem {data}?");
    const auto gravado = mensagens::gravar(arq, m);
    EXPECT_EQ(gravado.confirmacao, QStringLiteral("Oi {nome}, confirma {data}? 🦷"));
    EXPECT_EQ(gravado.aniversario, mensagens::padrao().aniversario);
    EXPECT_EQ(gravado.aniversario_responsavel, mensagens::padrao().aniversario_responsavel);
    const auto lido = mensagens::ler(arq);
    EXPECT_EQ(lido.confirmacao, gravado.confirmacao);
    EXPECT_EQ(lido.aniversario, gravado.aniversario);
    EXPECT_EQ(lido.confirmacao_responsavel, m.confirmacao_responsavel);
    const QString bruto = QString::fromUtf8(base.ler(QStringLiteral("dados_local/config/mensagens.json")));
    EXPECT_TRUE(bruto.contains(QStringLiteral("🦷"))) << "UTF-8 written as it is";
    // The clinic's first two keys stay first, the guardian's texts follow.
    const QStringList ordem = {QStringLiteral("\"confirmacao\""), QStringLiteral("\"aniversario\""),
                               QStringLiteral("\"confirmacao_responsavel\""), QStringLiteral("\"aniversario_responsavel\"")};
    for (qsizetype i = 1; i < ordem.size(); ++i)
        EXPECT_LT(bruto.indexOf(ordem[i - 1]), bruto.indexOf(ordem[i])) << ordem[i].toStdString();

    // A file written before the guardian's texts existed: its own texts kept, the guardian's
    // from the defaults.
    base.escrever(QStringLiteral("dados_local/config/mensagens.json"), R"({"confirmacao": "Oi {nome}!", "aniversario": "Viva!"})");
    const auto antigo = mensagens::ler(arq);
    EXPECT_EQ(antigo.confirmacao, QStringLiteral("Oi {nome}!"));
    EXPECT_EQ(antigo.confirmacao_responsavel, mensagens::padrao().confirmacao_responsavel);
    EXPECT_EQ(antigo.aniversario_responsavel, mensagens::padrao().aniversario_responsavel);

    // A key of another type or empty keeps its default; a damaged file is reported.
    base.escrever(QStringLiteral("dados_local/config/mensagens.json"), R"({"confirmacao": 3, "aniversario": "Oi!"})");
    EXPECT_EQ(mensagens::ler(arq).confirmacao, mensagens::padrao().confirmacao);
    EXPECT_EQ(mensagens::ler(arq).aniversario, QStringLiteral("Oi!"));
    base.escrever(QStringLiteral("dados_local/config/mensagens.json"), "{quebrado");
    EXPECT_THROW(mensagens::ler(arq), std::exception);
    QString erro;
    EXPECT_EQ(mensagens::ler_ou_padrao(arq, &erro).aniversario, mensagens::padrao().aniversario);
    EXPECT_FALSE(erro.isEmpty());
}

// Whom a patient's message goes to, from the record.
TEST(Mensagens, DestinoDoPacienteOuDoResponsavel) {
    const QDate hoje(2026, 6, 10);
    struct Caso {
        const char* caso;
        const char* ficha;
        const char* telefone;
        const char* responsavel;
    } casos[] = {
        {"adulto", R"({"nome": "Rui", "telefone": "11 98765-4321", "nascimento": "01/01/1980"})", "11 98765-4321", ""},
        {"menor com responsável",
         R"({"nome": "Ana", "telefone": "11 91111-1111", "nascimento": "01/01/2018",
             "responsavel": {"nome": "Carla Sá", "telefone": "11 92222-2222"}})", "11 92222-2222", "Carla Sá"},
        {"menor, responsável sem telefone",
         R"({"nome": "Ana", "telefone": "11 91111-1111", "nascimento": "01/01/2018", "responsavel": {"nome": "Carla Sá"}})", "",
         "Carla Sá"},
        {"menor sem responsável", R"({"nome": "Bia", "telefone": "11 93333-3333", "nascimento": "01/01/2018"})",
         "11 93333-3333", ""},
        {"adulto com responsável e telefone próprio",
         R"({"nome": "Zé", "telefone": "11 94444-4444", "nascimento": "01/01/1950",
             "responsavel": {"nome": "Lia", "telefone": "11 95555-5555"}})", "11 94444-4444", ""},
        {"adulto com responsável, sem telefone próprio",
         R"({"nome": "Zé", "nascimento": "01/01/1950", "responsavel": {"nome": "Lia", "telefone": "11 95555-5555"}})",
         "11 95555-5555", "Lia"},
        {"faz 18 anos amanhã",
         R"({"nome": "Léo", "telefone": "11 96666-6666", "nascimento": "11/06/2008",
             "responsavel": {"nome": "Mara", "telefone": "11 97777-7777"}})", "11 97777-7777", "Mara"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto d = mensagens::destino(core::analisar_json(QByteArray(c.ficha)), hoje);
        EXPECT_EQ(d.telefone, QString::fromUtf8(c.telefone));
        EXPECT_EQ(d.responsavel, QString::fromUtf8(c.responsavel));
    }
    EXPECT_EQ((mensagens::Destino{{}, QStringLiteral("Carla Sá")}.quem(QStringLiteral("Ana"))),
              QStringLiteral("Carla Sá (responsável por Ana)"));
    EXPECT_EQ((mensagens::Destino{{}, {}}.quem(QStringLiteral("Ana"))), QStringLiteral("Ana"));
    // The reason a number is refused speaks of the guardian's number when it is the guardian's.
    EXPECT_EQ((mensagens::Destino{{}, {}}.motivo(QStringLiteral("x"))), QStringLiteral("x"));
    EXPECT_EQ((mensagens::Destino{{}, QStringLiteral("Lia")}.motivo(QStringLiteral("x"))),
              QStringLiteral("Não há telefone do responsável no cadastro do paciente."));
    EXPECT_EQ((mensagens::Destino{QStringLiteral("1234"), QStringLiteral("Lia")}.motivo(QStringLiteral("curto"))),
              QStringLiteral("Telefone do responsável: curto"));
}

}  // namespace
