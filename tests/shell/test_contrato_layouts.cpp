// The contract between the clinic program's layouts (recursos/kv/*.ui) and its code, checked
// from the files themselves: every control's `acao` names an operation of MainApp that takes
// the arguments the control passes, and every widget id the code looks up exists in the
// layout of the screen it looks in (or, when the code does not say which screen, in some
// layout or among the widgets the code makes itself). A renamed id or operation fails here
// instead of leaving a screen silently dead.

#include "clinica_desktop/main_app.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Controle {
    QString id;
    QString acao;
    QString args;
};

struct Layout {
    QString raiz;  // id of the file's root widget: the screen's name
    QSet<QString> ids;
    QList<Controle> controles;
};

// Widget ids and controls with an `acao` of one .ui file.
Layout ler_layout(const QString& caminho) {
    Layout l;
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    QXmlStreamReader xml(&f);
    QList<Controle> pilha;
    QString propriedade;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto nome = xml.name();
            if (nome == QLatin1String("widget")) {
                pilha.append({xml.attributes().value(QLatin1String("name")).toString(), {}, {}});
                if (l.raiz.isEmpty()) l.raiz = pilha.last().id;
                l.ids.insert(pilha.last().id);
            } else if (nome == QLatin1String("property")) {
                propriedade = xml.attributes().value(QLatin1String("name")).toString();
            } else if (nome == QLatin1String("string") && !pilha.isEmpty()) {
                const QString texto = xml.readElementText();
                if (propriedade == QLatin1String("acao")) pilha.last().acao = texto;
                if (propriedade == QLatin1String("acao_args")) pilha.last().args = texto;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("widget") && !pilha.isEmpty()) {
                if (!pilha.last().acao.isEmpty()) l.controles.append(pilha.last());
                pilha.removeLast();
            } else if (xml.name() == QLatin1String("property")) {
                propriedade.clear();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << caminho.toStdString() << ": " << xml.errorString().toStdString();
    return l;
}

QHash<QString, Layout> layouts() {
    QHash<QString, Layout> todos;
    const QDir kv(QStringLiteral(CLINICA_FONTES "/recursos/kv"));
    // Each layout by its file name and by its screen's name (they differ for the side menu).
    for (const QString& arquivo : kv.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
        const Layout l = ler_layout(kv.filePath(arquivo));
        todos.insert(QFileInfo(arquivo).completeBaseName(), l);
        todos.insert(l.raiz, l);
    }
    return todos;
}

// Whether a literal argument can be given to a parameter of this type.
bool literal_serve(const QString& literal, int tipo) {
    bool ok = true;
    switch (tipo) {
        case QMetaType::Int: literal.toInt(&ok); return ok;
        case QMetaType::Double: literal.toDouble(&ok); return ok;
        case QMetaType::Bool: return literal == QLatin1String("true") || literal == QLatin1String("false");
        default: return true;  // texts and variants take any literal
    }
}

TEST(ContratoLayouts, CadaAcaoChamaUmaOperacaoQueAceitaSeusArgumentos) {
    const QHash<QString, Layout> todos = layouts();
    ASSERT_TRUE(todos.contains(QStringLiteral("main_saas")));
    const QMetaObject& mo = MainApp::staticMetaObject;
    for (auto it = todos.cbegin(); it != todos.cend(); ++it) {
        for (const Controle& c : it.value().controles) {
            SCOPED_TRACE((it.key() + QStringLiteral(".ui: ") + c.id + QStringLiteral(" -> ") + c.acao).toStdString());
            const QStringList args = c.args.isEmpty() ? QStringList() : c.args.split(u'|');
            bool achou = false;
            for (int i = 0; i < mo.methodCount() && !achou; ++i) {
                const QMetaMethod m = mo.method(i);
                if (m.name() != c.acao.toUtf8() || m.parameterCount() != args.size()) continue;
                if (m.access() != QMetaMethod::Public) continue;
                bool servem = true;
                for (int a = 0; a < args.size(); ++a) {
                    const QString& arg = args[a];
                    if (arg.startsWith(u'#') || arg.startsWith(u'&')) {
                        // A widget of the same screen, by its id.
                        EXPECT_TRUE(it.value().ids.contains(arg.mid(1))) << "no widget " << arg.toStdString();
                    } else if (arg != QLatin1String("@")) {
                        servem &= literal_serve(arg, m.parameterType(a));
                    }
                }
                achou = servem;
            }
            EXPECT_TRUE(achou) << "MainApp has no public operation of that name taking these arguments: "
                               << c.args.toStdString();
            if (c.acao == QLatin1String("mudar_tela")) {
                EXPECT_TRUE(todos.contains(c.args)) << "no screen " << c.args.toStdString();
            }
        }
    }
}

TEST(ContratoLayouts, CadaIdQueOCodigoProcuraExisteNoSeuLayout) {
    const QHash<QString, Layout> todos = layouts();
    QSet<QString> em_algum_layout;
    for (const Layout& l : todos) em_algum_layout.unite(l.ids);
    // The budget mode also looks into the calculator's screens (result, menu, search), which the
    // clinic program registers too.
    const QDir kv_calculadora(QStringLiteral(CLINICA_FONTES "/recursos/calculadora/kv"));
    for (const QString& arquivo : kv_calculadora.entryList({QStringLiteral("*.ui")}, QDir::Files))
        em_algum_layout.unite(ler_layout(kv_calculadora.filePath(arquivo)).ids);

    // Every source of the clinic program, with the ids it gives to widgets it makes itself.
    QHash<QString, QString> fontes;
    QSet<QString> feitos_no_codigo;
    static const QRegularExpression nomeado(QStringLiteral(R"re(setObjectName\(\s*QStringLiteral\("(\w+)"\))re"));
    QDirIterator it(QStringLiteral(CLINICA_FONTES "/clinica_desktop"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        fontes.insert(caminho, texto);
        for (auto m = nomeado.globalMatch(texto); m.hasNext();) feitos_no_codigo.insert(m.next().captured(1));
    }

    // Lookups in a named screen: _w(screen, "id") and w<T>(screen, "id"), the screen given as
    // a literal or as the file's kTela.
    static const QRegularExpression kTela(QStringLiteral(R"re(const QString kTela = QStringLiteral\("(\w+)"\))re"));
    static const QRegularExpression na_tela(
        QStringLiteral(R"re((?:\b_w|\bw<[\w:]+>)\(\s*(kTela|QStringLiteral\("(\w+)"\))\s*,\s*QStringLiteral\("(\w+)"\)\s*\))re"));
    // Lookups by id alone: findChild<T>("id").
    static const QRegularExpression por_id(QStringLiteral(R"re(findChild<[\w:]+\*?>\(\s*QStringLiteral\("(\w+)"\)\s*\))re"));
    int verificados = 0;
    for (auto f = fontes.cbegin(); f != fontes.cend(); ++f) {
        const auto tela_do_arquivo = kTela.match(f.value());
        for (auto m = na_tela.globalMatch(f.value()); m.hasNext();) {
            const auto achado = m.next();
            const QString tela = achado.captured(1) == QLatin1String("kTela") ? tela_do_arquivo.captured(1)
                                                                               : achado.captured(2);
            const QString id = achado.captured(3);
            SCOPED_TRACE((QFileInfo(f.key()).fileName() + QStringLiteral(": ") + tela + QStringLiteral("/") + id)
                             .toStdString());
            ASSERT_TRUE(todos.contains(tela)) << "no layout for the screen";
            EXPECT_TRUE(todos[tela].ids.contains(id)) << "the screen's layout has no such id";
            ++verificados;
        }
        for (auto m = por_id.globalMatch(f.value()); m.hasNext();) {
            const QString id = m.next().captured(1);
            EXPECT_TRUE(em_algum_layout.contains(id) || feitos_no_codigo.contains(id))
                << QFileInfo(f.key()).fileName().toStdString() << ": no layout has the id " << id.toStdString();
            ++verificados;
        }
    }
    // The patterns above must keep finding the code's lookups.
    EXPECT_GT(verificados, 10);
}

}  // namespace
