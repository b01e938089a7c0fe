// The process layer under the bridge: how the calculator is started, its process tree, its
// end, and its death with the program that started it.
#include "apoio_ponte.h"
#include "clinica_desktop/plataforma/processos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

using namespace ponte_teste;

namespace {

// Where a descriptor leads ("/path", "pipe:[123]", "socket:[456]"), as the kernel says.
QString destino(const QString& link) {
    char buf[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buf, sizeof buf);
    return n > 0 ? QString::fromLocal8Bit(buf, static_cast<qsizetype>(n)) : QString();
}

QStringList descritores(const QString& pasta_fd) {
    return QDir(pasta_fd).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
}

}  // namespace

TEST(Processos, IniciaComSoOCaminhoNaPastaDoProgramaESemSaida) {
    BaseComCalculadora base("nunca", false);
    // A descriptor the parent holds without close-on-exec, which a child would inherit.
    const int herdavel = ::open(QFile::encodeName(base.exe()).constData(), O_RDONLY);
    ASSERT_GE(herdavel, 0);
    auto p = plataforma::Processo::iniciar(base.exe().toStdString(), base.pasta_calculadora().toStdString());
    ASSERT_TRUE(p->rodando());
    EXPECT_EQ(linha_de_comando(p->pid()), QStringList{base.exe()});
    EXPECT_EQ(link_proc(p->pid(), QStringLiteral("cwd")), base.pasta_calculadora());
    EXPECT_EQ(link_proc(p->pid(), QStringLiteral("fd/1")), QStringLiteral("/dev/null"));
    EXPECT_EQ(link_proc(p->pid(), QStringLiteral("fd/2")), QStringLiteral("/dev/null"));
    // Nothing of the parent leaks in: no descriptor of the child leads where one of the
    // parent's does (the same file, pipe or socket). The child's own files are its business
    // and may come and go while it starts (a sanitizer runtime reads /proc then), so they
    // are not listed one by one. Anonymous inodes all read alike and are left out.
    QStringList do_pai;
    for (const QString& fd : descritores(QStringLiteral("/proc/self/fd"))) {
        const QString alvo = destino(QStringLiteral("/proc/self/fd/") + fd);
        if (fd.toInt() > 2 && !alvo.isEmpty() && alvo != QLatin1String("/dev/null") &&
            !alvo.startsWith(QLatin1String("anon_inode:")))
            do_pai << alvo;
    }
    EXPECT_TRUE(do_pai.contains(base.exe()));
    for (const QString& fd : descritores(QStringLiteral("/proc/%1/fd").arg(p->pid()))) {
        if (fd.toInt() <= 2) continue;
        const QString alvo = destino(QStringLiteral("/proc/%1/fd/%2").arg(p->pid()).arg(fd));
        EXPECT_FALSE(do_pai.contains(alvo)) << fd.toStdString() << " -> " << alvo.toStdString();
    }
    ::close(herdavel);
    p->matar();
    EXPECT_FALSE(p->rodando());
    EXPECT_FALSE(vivo(p->pid()));
}

TEST(Processos, ArquivoQueNaoRodaDaErroComMotivo) {
    apoio::BaseTemporaria base(false);
    base.escrever(QStringLiteral("texto"), "não é um programa");
    struct Caso {
        QString arquivo;
        const char* motivo;
    };
    for (const Caso& c : {Caso{base.em(QStringLiteral("nao_existe")), "No such file"},
                          Caso{base.em(QStringLiteral("texto")), "Permission denied"}}) {
        try {
            plataforma::Processo::iniciar(c.arquivo.toStdString(), base.caminho().toStdString());
            ADD_FAILURE() << "iniciou " << c.arquivo.toStdString();
        } catch (const plataforma::ErroProcesso& e) {
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
        }
    }
}

TEST(Processos, DescendentesEmQualquerProfundidadeEFimDoProcesso) {
    BaseComCalculadora base("nunca netos", false);
    auto p = plataforma::Processo::iniciar(base.exe().toStdString(), base.pasta_calculadora().toStdString());
    // The child and the grandchild appear shortly after the start.
    std::vector<plataforma::Pid> arvore;
    for (int i = 0; i < 200 && arvore.size() < 2; ++i) {
        apoio::esperar(10);
        arvore = plataforma::descendentes(p->pid());
    }
    ASSERT_EQ(arvore.size(), 2u);
    EXPECT_EQ(processos_do_programa(base.exe()).size(), 3);

    for (auto pid : arvore) plataforma::matar_processo(pid);
    p->matar();
    for (auto pid : arvore) EXPECT_TRUE(esperar_fim(pid, 2000)) << pid;
    EXPECT_TRUE(processos_do_programa(base.exe()).isEmpty());
    // A process that has gone cannot be killed again.
    EXPECT_THROW(p->matar(), plataforma::ErroProcesso);
}

TEST(Processos, FilhoQueTerminaSozinhoNaoRodaMais) {
    BaseComCalculadora base("sair", false);
    auto p = plataforma::Processo::iniciar(base.exe().toStdString(), base.pasta_calculadora().toStdString());
    for (int i = 0; i < 200 && p->rodando(); ++i) apoio::esperar(10);
    EXPECT_FALSE(p->rodando());
    EXPECT_TRUE(plataforma::descendentes(p->pid()).empty());
}

// The program that started the calculator is killed outright (no chance to clean up): the
// calculator and every process it started must die with it, also one that left for a process
// group of its own. A worker thread of the parent that ended before must not have taken the
// calculator with it.
TEST(Processos, ArvoreDaCalculadoraMorreComOProgramaQueAIniciou) {
    for (const char* comportamento : {"nunca", "nunca netos", "nunca netos foge"}) {
        SCOPED_TRACE(comportamento);
        BaseComCalculadora base(comportamento, false);
        const int esperados = QByteArray(comportamento).contains("netos") ? 3 : 1;
        QProcess clinica;
        clinica.start(clinica_falsa(), {base.exe(), base.pasta_calculadora()});
        ASSERT_TRUE(clinica.waitForStarted(5000));
        ASSERT_TRUE(clinica.waitForReadyRead(5000));
        const long long filho = clinica.readLine().trimmed().toLongLong();
        ASSERT_GT(filho, 0);
        QList<long long> arvore;
        for (int i = 0; i < 300 && arvore.size() < esperados; ++i) {
            apoio::esperar(10);
            arvore = processos_do_programa(base.exe());
        }
        ASSERT_EQ(arvore.size(), esperados);
        EXPECT_TRUE(arvore.contains(filho));
        apoio::esperar(200);
        EXPECT_TRUE(vivo(filho)) << "o fim de uma thread do pai não pode matar a calculadora";

        ::kill(static_cast<pid_t>(clinica.processId()), SIGKILL);
        clinica.waitForFinished(5000);
        for (long long pid : arvore) EXPECT_TRUE(esperar_fim(pid, 3000)) << pid;
    }
}

// Letting go of a running calculator (the object destroyed) ends its tree, as on Windows
// closing the job does; a calculator that ended by itself leaves nothing to end.
TEST(Processos, DestruirEncerraAArvore) {
    BaseComCalculadora base("nunca netos foge", false);
    auto p = plataforma::Processo::iniciar(base.exe().toStdString(), base.pasta_calculadora().toStdString());
    QList<long long> arvore;
    for (int i = 0; i < 300 && arvore.size() < 3; ++i) {
        apoio::esperar(10);
        arvore = processos_do_programa(base.exe());
    }
    ASSERT_EQ(arvore.size(), 3);
    p.reset();
    for (long long pid : arvore) EXPECT_TRUE(esperar_fim(pid, 3000)) << pid;
}
