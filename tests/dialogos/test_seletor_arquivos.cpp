// The chooser of saved charts and the logo chooser are one class with two sets of options.
// Their listing and choosing from the start folder are covered with the screens that open
// them; here both walk through folders, where the shared code decides alone: into a folder,
// back up, and the choose button on the way.

#include "apoio.h"
#include "clinica_desktop/dialogos/seletor_arquivos.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dialogos::SeletorArquivos;

struct Caso {
    const char* nome;
    SeletorArquivos::Opcoes (*opcoes)(const QString& pasta, QSize janela);
    const char* arquivo;  // a file that this chooser lists
    const char* ignorado;  // a file that it does not
    bool pasta_nativa;
    // Pressed with nothing selected, the choose button closes the chooser and hands over an
    // empty path; otherwise it is disabled until a file is selected.
    bool escolha_vazia;
};

const Caso kCasos[] = {
    {"registros", &SeletorArquivos::Opcoes::registros_odontograma, "odontograma_20240315_142501.json", "nota.txt",
     false, true},
    {"logo", &SeletorArquivos::Opcoes::logo, "LOGO.JPG", "odontograma.json", true, false},
};

class Seletor : public testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        for (const char* nome : {GetParam().arquivo, GetParam().ignorado}) {
            QFile f(QDir(dir.path()).filePath(QStringLiteral("sub/") + QString::fromUtf8(nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        opcoes = GetParam().opcoes(dir.path(), QSize(1000, 700));
        seletor = new SeletorArquivos(nullptr, opcoes);
        seletor->abrir();
    }
    void TearDown() override {
        if (seletor) seletor->close();
        apoio::esperar(10);
    }

    QListView* lista() const { return seletor->findChild<QListView*>(opcoes.id_lista); }
    QFileSystemModel* modelo() const { return qobject_cast<QFileSystemModel*>(lista()->model()); }
    QLabel* pasta() const { return seletor->findChild<QLabel*>(opcoes.id_pasta); }
    QPushButton* botao(const QString& id) const { return seletor->findChild<QPushButton*>(id); }
    // The names the list shows, once its folder has been read.
    QStringList listados() const {
        for (int i = 0; i < 200 && modelo()->rowCount(lista()->rootIndex()) == 0; ++i) apoio::esperar(10);
        QStringList r;
        for (int i = 0; i < modelo()->rowCount(lista()->rootIndex()); ++i)
            r << modelo()->index(i, 0, lista()->rootIndex()).data().toString();
        r.sort();
        return r;
    }
    // Enter on an item of the list, as the keyboard does it.
    void ativar(const QString& nome) {
        const QModelIndex i = modelo()->index(QDir(modelo()->filePath(lista()->rootIndex())).filePath(nome));
        ASSERT_TRUE(i.isValid()) << nome.toStdString();
        lista()->setCurrentIndex(i);
        QTest::keyClick(lista(), Qt::Key_Return);
    }
    QString mostrado(const QString& caminho) const {
        return GetParam().pasta_nativa ? QDir::toNativeSeparators(caminho) : caminho;
    }

    QTemporaryDir dir;
    SeletorArquivos::Opcoes opcoes;
    QPointer<SeletorArquivos> seletor;
};

TEST_P(Seletor, AtravessaPastasEEscolhe) {
    const Caso& c = GetParam();
    const QString sub = QDir(dir.path()).filePath(QStringLiteral("sub"));
    QSignalSpy escolhas(seletor.data(), &SeletorArquivos::escolhido);
    EXPECT_EQ(pasta()->text(), mostrado(dir.path()));
    EXPECT_EQ(listados(), QStringList{QStringLiteral("sub")});

    // Into the folder: its path is shown, only its files of the chooser's kind are listed,
    // and nothing is selected to choose.
    ativar(QStringLiteral("sub"));
    EXPECT_EQ(modelo()->filePath(lista()->rootIndex()), sub);
    EXPECT_EQ(pasta()->text(), mostrado(sub));
    EXPECT_EQ(listados(), QStringList{QString::fromUtf8(c.arquivo)});
    EXPECT_TRUE(lista()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(botao(opcoes.id_escolher)->isEnabled(), c.escolha_vazia);
    EXPECT_TRUE(escolhas.isEmpty());

    // Back up, and down again.
    botao(opcoes.id_subir)->click();
    EXPECT_EQ(modelo()->filePath(lista()->rootIndex()), dir.path());
    EXPECT_EQ(pasta()->text(), mostrado(dir.path()));
    ativar(QStringLiteral("sub"));
    EXPECT_EQ(listados(), QStringList{QString::fromUtf8(c.arquivo)});

    // A selected file is chosen with the button; the chooser closes first.
    lista()->selectionModel()->select(modelo()->index(QDir(sub).filePath(QString::fromUtf8(c.arquivo))),
                                      QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(botao(opcoes.id_escolher)->isEnabled());
    botao(opcoes.id_escolher)->click();
    ASSERT_EQ(escolhas.size(), 1);
    EXPECT_EQ(escolhas[0][0].toString(), QDir(sub).filePath(QString::fromUtf8(c.arquivo)));
    apoio::esperar(10);
    EXPECT_TRUE(!seletor || !seletor->isVisible());
}

TEST_P(Seletor, BotaoDeEscolhaSemArquivo) {
    QSignalSpy escolhas(seletor.data(), &SeletorArquivos::escolhido);
    QPushButton* escolher = botao(opcoes.id_escolher);
    EXPECT_EQ(escolher->text(), opcoes.texto_escolher);
    EXPECT_EQ(escolher->isEnabled(), GetParam().escolha_vazia);
    // A folder selected is not a file to choose.
    listados();
    lista()->selectionModel()->select(modelo()->index(QDir(dir.path()).filePath(QStringLiteral("sub"))),
                                      QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(escolher->isEnabled(), GetParam().escolha_vazia);
    if (!GetParam().escolha_vazia) return;
    escolher->click();
    ASSERT_EQ(escolhas.size(), 1);
    EXPECT_EQ(escolhas[0][0].toString(), QString());
    apoio::esperar(10);
    EXPECT_TRUE(!seletor || !seletor->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Dialogos, Seletor, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
