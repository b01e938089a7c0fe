// The index of every patient's appointments: what the day list, the month's marks and the
// double-booking check answer, and that it never answers from an outdated record.

#include "apoio.h"
#include "clinica_desktop/cadastros.h"
#include "clinica_desktop/core/indice_agenda.h"
#include "clinica_desktop/core/storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>

namespace {

using indice_agenda::Indice;

struct Dados {
    apoio::BaseTemporaria base;
    QString ficha(const QString& slug) const {
        return base.em(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(slug));
    }
    void escrever(const QString& slug, const char* json) {
        base.escrever(QStringLiteral("dados_local/pacientes/%1/ficha.json").arg(slug), json);
    }
    // Gives a record a modification time well in the past, as a record written long ago has.
    // (Its change time stays recent: the indexes below that must trust it use no margin.)
    void envelhecer(const QString& slug) {
        QFile f(ficha(slug));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        apoio::esperar(5);
    }
};

QStringList linhas(const QVector<indice_agenda::Consulta>& cs) {
    QStringList out;
    for (const auto& c : cs) out << c.hora + QLatin1Char('|') + c.nome + QLatin1Char('|') + c.obs + QLatin1Char('|') + c.slug;
    return out;
}

TEST(IndiceAgenda, DiaMesEHorarioDeTodosOsPacientes) {
    Dados d;
    d.escrever(QStringLiteral("ana"), R"({"nome": " Ana Sá ", "agendamentos": [
        {"data": "2025-03-05", "hora": "14:30", "obs": " limpeza "},
        {"data": "2025-03-05", "hora": "9:05"},
        {"data": "2025-03-31", "hora": "08:00"},
        {"data": "05/03/2025", "hora": "10:00"},
        {"data": "2025-02-30", "hora": "10:00"},
        7]})");
    d.escrever(QStringLiteral("bruno_lima"), R"({"agendamentos": [
        {"data": "2025-03-05", "hora": "09:05", "obs": "retorno"},
        {"data": "2025-03-05", "hora": "manhã"},
        {"data": "2025-04-01", "hora": "09:05"}]})");
    d.escrever(QStringLiteral("quebrado"), "{");
    QDir().mkpath(d.base.em(QStringLiteral("dados_local/pacientes/sem_ficha")));

    Indice i(d.base.caminho());
    EXPECT_TRUE(i.atualizar());
    // By time, then name; a time that is no time at all comes last; the name is the record's
    // (trimmed), else the folder's title form; broken dates and non-objects are left out.
    EXPECT_EQ(linhas(i.do_dia(QDate(2025, 3, 5))),
              (QStringList{QStringLiteral("9:05|Ana Sá||ana"), QStringLiteral("09:05|Bruno Lima|retorno|bruno_lima"),
                           QStringLiteral("14:30|Ana Sá|limpeza|ana"), QStringLiteral("manhã|Bruno Lima||bruno_lima")}));
    EXPECT_TRUE(i.do_dia(QDate(2025, 3, 6)).isEmpty());

    const auto marco = i.contagem_do_mes(2025, 3);
    EXPECT_EQ(marco[5], 4);
    EXPECT_EQ(marco[31], 1);
    EXPECT_EQ(std::accumulate(marco.begin(), marco.end(), 0), 5);
    EXPECT_EQ(i.contagem_do_mes(2025, 4)[1], 1);

    // The stored time is read by the save's rule: 9:05 and 09:05 are one time.
    EXPECT_EQ(linhas(i.no_horario(QDate(2025, 3, 5), QStringLiteral("09:05"))).size(), 2);
    EXPECT_TRUE(i.no_horario(QDate(2025, 3, 5), QStringLiteral("09:00")).isEmpty());

    // The index lives outside the patients folder: the registry lists only the patients.
    EXPECT_EQ(cadastros::pastas_pacientes(storage::caminho_dados(d.base.caminho(), {QStringLiteral("pacientes")})),
              (QStringList{QStringLiteral("ana"), QStringLiteral("bruno_lima"), QStringLiteral("quebrado"),
                           QStringLiteral("sem_ficha")}));
    EXPECT_TRUE(QFile::exists(indice_agenda::caminho_indice(d.base.caminho())));
}

TEST(IndiceAgenda, NuncaRespondeComUmProntuarioDesatualizado) {
    Dados d;
    d.escrever(QStringLiteral("ana"), R"({"agendamentos": [{"data": "2025-03-05", "hora": "10:00"}]})");
    d.escrever(QStringLiteral("bia"), R"({"agendamentos": [{"data": "2025-03-05", "hora": "11:00"}]})");
    d.envelhecer(QStringLiteral("ana"));
    d.envelhecer(QStringLiteral("bia"));
    Indice i(d.base.caminho(), 0);
    i.atualizar();
    EXPECT_EQ(i.lidos_na_ultima(), 2);
    EXPECT_FALSE(i.atualizar());
    EXPECT_EQ(i.lidos_na_ultima(), 0) << "old records that did not change are not read again";

    struct Caso {
        const char* o_que;
        std::function<void()> mudar;
        QStringList esperado;  // hours of 2025-03-05
    };
    const Caso casos[] = {
        // Same size, and the modification time put back as it was: the change time still tells.
        // Windows has no time a program cannot set (a replaced file even keeps its creation
        // time, through the file system's name tunnelling), so there only the same-size rewrite
        // is checked; an ordinary save always moves the modification time.
        {"mesmo tamanho e mesma data de modificação",
         [&] {
             const QDateTime antes = QFileInfo(d.ficha(QStringLiteral("ana"))).lastModified();
             d.escrever(QStringLiteral("ana"), R"({"agendamentos": [{"data": "2025-03-05", "hora": "10:30"}]})");
#ifndef Q_OS_WIN
             QFile f(d.ficha(QStringLiteral("ana")));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
#else
             Q_UNUSED(antes);
#endif
         },
         {QStringLiteral("10:30"), QStringLiteral("11:00")}},
        {"regravado",
         [&] { d.escrever(QStringLiteral("bia"), R"({"agendamentos": [{"data": "2025-03-05", "hora": "11:15"}]})"); },
         {QStringLiteral("10:30"), QStringLiteral("11:15")}},
        {"pasta nova",
         [&] { d.escrever(QStringLiteral("caio"), R"({"agendamentos": [{"data": "2025-03-05", "hora": "07:00"}]})"); },
         {QStringLiteral("07:00"), QStringLiteral("10:30"), QStringLiteral("11:15")}},
        {"ficha apagada",
         [&] { QFile::remove(d.ficha(QStringLiteral("caio"))); },
         {QStringLiteral("10:30"), QStringLiteral("11:15")}},
        {"pasta apagada",
         [&] { QDir(d.base.em(QStringLiteral("dados_local/pacientes/ana"))).removeRecursively(); },
         {QStringLiteral("11:15")}},
    };
    for (const Caso& c : casos) {
        c.mudar();
        i.atualizar();
        QStringList horas;
        for (const auto& x : i.do_dia(QDate(2025, 3, 5))) horas << x.hora;
        EXPECT_EQ(horas, c.esperado) << c.o_que;
    }
    // With the clock's margin, a record saved moments ago is read at every look (a further
    // write within the same tick of a coarse clock would keep its times); an old one is not.
    Indice com_margem(d.base.caminho());
    d.escrever(QStringLiteral("bia"), R"({"agendamentos": [{"data": "2025-03-05", "hora": "11:45"}]})");
    com_margem.atualizar();
    com_margem.atualizar();
    EXPECT_EQ(com_margem.lidos_na_ultima(), 1);
}

TEST(IndiceAgenda, ArquivoAproveitadoOuRefeito) {
    Dados d;
    for (const char* p : {"ana", "bia", "caio"}) {
        d.escrever(QString::fromLatin1(p), R"({"agendamentos": [{"data": "2025-03-05", "hora": "10:00"}]})");
        d.envelhecer(QString::fromLatin1(p));
    }
    {
        Indice i(d.base.caminho(), 0);
        i.atualizar();
        EXPECT_FALSE(i.arquivo_aproveitado());
    }
    const QString arquivo = indice_agenda::caminho_indice(d.base.caminho());
    const QByteArray bom = d.base.ler(QDir(d.base.caminho()).relativeFilePath(arquivo));
    ASSERT_FALSE(bom.isEmpty());

    QByteArray virado = bom;
    virado[virado.size() - 3] = static_cast<char>(virado[virado.size() - 3] ^ 0x5a);
    const struct {
        const char* o_que;
        QByteArray conteudo;
        bool aproveitado;
    } casos[] = {
        {"intacto", bom, true},
        {"um byte trocado", virado, false},
        {"cortado", bom.left(bom.size() / 2), false},
        {"vazio", QByteArray(), false},
        {"outro formato", QByteArray("{\"indice\": []}"), false},
    };
    for (const auto& c : casos) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        Indice i(d.base.caminho(), 0);
        i.atualizar();
        EXPECT_EQ(i.arquivo_aproveitado(), c.aproveitado) << c.o_que;
        EXPECT_EQ(i.lidos_na_ultima(), c.aproveitado ? 0 : 3) << c.o_que;
        EXPECT_EQ(i.do_dia(QDate(2025, 3, 5)).size(), 3) << c.o_que;
    }
}

TEST(IndiceAgenda, ConfirmacaoTelefoneENascimentoTambemPeloArquivo) {
    Dados d;
    d.escrever(QStringLiteral("ana"), R"({"nome": "Ana", "telefone": " (11) 98765-4321 ", "nascimento": "05/03/1990",
        "agendamentos": [
        {"data": "2025-03-05", "hora": "09:00", "confirmado": true, "confirmado_em": "2025-03-04T17:00:00"},
        {"data": "2025-03-05", "hora": "10:00", "confirmado": "sim"},
        {"data": "2025-03-05", "hora": "11:00", "confirmado": false}]})");
    d.escrever(QStringLiteral("bia"), R"({"nome": "Bia", "telefone": 11987654321, "nascimento": null})");
    auto conferir = [](const Indice& i) {
        const auto dia = i.do_dia(QDate(2025, 3, 5));
        ASSERT_EQ(dia.size(), 3);
        // Only a JSON true is a confirmation.
        EXPECT_TRUE(dia[0].confirmado);
        EXPECT_FALSE(dia[1].confirmado);
        EXPECT_FALSE(dia[2].confirmado);
        EXPECT_EQ(dia[0].telefone, QStringLiteral("(11) 98765-4321"));
        auto pacientes = i.pacientes();
        std::sort(pacientes.begin(), pacientes.end(), [](const auto& a, const auto& b) { return a.slug < b.slug; });
        ASSERT_EQ(pacientes.size(), 2);
        EXPECT_EQ(pacientes[0].nascimento, QStringLiteral("05/03/1990"));
        EXPECT_EQ(pacientes[0].nome, QStringLiteral("Ana"));
        // Texts only, as the form writes them.
        EXPECT_EQ(pacientes[1].telefone, QString());
        EXPECT_EQ(pacientes[1].nascimento, QString());
    };
    d.envelhecer(QStringLiteral("ana"));
    d.envelhecer(QStringLiteral("bia"));
    Indice i(d.base.caminho(), 0);
    i.atualizar();
    conferir(i);
    // A program's next start answers the same from the index file.
    Indice depois(d.base.caminho(), 0);
    depois.atualizar();
    EXPECT_TRUE(depois.arquivo_aproveitado());
    EXPECT_EQ(depois.lidos_na_ultima(), 0);
    conferir(depois);
}

}  // namespace

