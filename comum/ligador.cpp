/*
 * Turns the dynamic properties of a layout's controls into calls on a target object, with methods
 * found by name through Qt's meta-object system. ligar_acoes walks a widget tree and ligar
 * connects one signal for each control that names an operation. When that signal fires, disparar
 * has montar_args build the argument list and passes it to invocar, which picks a method and
 * converts the values. The event is chosen at connection time, while the operation's name, its
 * arguments and the widgets they refer to are looked up again at each firing.
 */
#include "comum/ligador.h"

#include "comum/botoes.h"
#include "comum/log.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>

namespace comum {

namespace {

// Set on a control once its signal is connected. It does not record the target, so a later
// ligar_acoes with another target skips the control too.
const char* const kLigado = "_acao_ligada";

// The nearest ancestor that is a screen (has a "tela" marker) or the top widget:
// "#id" arguments are looked up there.
QWidget* escopo_de(QWidget* w) {
    QWidget* atual = w;
    while (atual->parentWidget()) {
        // The marker is tested before climbing, so a control on a nested screen gets the inner
        // screen, and a screen is its own scope.
        if (atual->property("eh_tela").toBool()) return atual;
        atual = atual->parentWidget();
    }
    return atual;
}

QWidget* achar(QWidget* origem, const QString& id) {
    QWidget* escopo = escopo_de(origem);
    // findChild searches descendants and leaves out the object it is called on, so the scope's own
    // name is tested first.
    if (escopo->objectName() == id) return escopo;
    return escopo->findChild<QWidget*>(id);
}

// Builds one argument per "|" part. For "#nome|-1|@" on a text input it gives the current text of
// `nome`, the text "-1" and the event's value. A lone "#" or "&" is taken as literal text.
QVariantList montar_args(QWidget* origem, const QString& lista_args, const QVariant& valor_evento) {
    QVariantList args;
    if (lista_args.isEmpty()) return args;
    const QStringList partes = lista_args.split(QLatin1Char('|'));
    for (const QString& p : partes) {
        if (p == QLatin1String("@")) {
            args << valor_evento;
        } else if (p.startsWith(QLatin1Char('#')) && p.size() > 1) {
            QWidget* w = achar(origem, p.mid(1));
            // A widget that is not found still adds an argument, here an empty text and for "&" a
            // null pointer, because invocar chooses the method by argument count.
            args << (w ? valor_widget(w) : QVariant(QString()));
        } else if (p.startsWith(QLatin1Char('&')) && p.size() > 1) {
            args << QVariant::fromValue<QWidget*>(achar(origem, p.mid(1)));
        } else {
            args << QVariant(p);
        }
    }
    return args;
}

void disparar(QWidget* origem, QObject* alvo, const QVariant& valor_evento) {
    // Read at each firing, so changing `acao` or `acao_args` on a connected control takes effect
    // without connecting it again.
    const QString nome = origem->property("acao").toString();
    const QString lista_args = origem->property("acao_args").toString();
    // An operation called from the interface never lets a failure escape into the event loop.
    try {
        invocar(alvo, nome, montar_args(origem, lista_args, valor_evento));
    } catch (const std::exception& e) {
        log_linha(QStringLiteral("[ERRO] %1: %2").arg(nome, QString::fromUtf8(e.what())));
    } catch (...) {
        log_linha(QStringLiteral("[ERRO] %1: falha inesperada").arg(nome));
    }
}

bool ligar(QWidget* w, QObject* alvo) {
    QString evento = w->property("acao_evento").toString();
    auto dispara = [w, alvo](const QVariant& v) { disparar(w, alvo, v); };

    if (auto* b = qobject_cast<BotaoBase*>(w)) {
        if (evento.isEmpty() || evento == QLatin1String("on_release")) {
            // This event carries no value: "@" becomes an invalid QVariant, which invocar turns
            // into the parameter type's default. Passing `alvo` as context, here and below, ends
            // the connection when the target is destroyed.
            QObject::connect(b, &BotaoBase::on_release, alvo, [dispara] { dispara({}); });
            return true;
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (evento.isEmpty()) evento = b->isCheckable() ? QStringLiteral("toggled") : QStringLiteral("clicked");
        if (evento == QLatin1String("clicked")) {
            QObject::connect(b, &QAbstractButton::clicked, alvo, [dispara](bool c) { dispara(c); });
            return true;
        }
        if (evento == QLatin1String("toggled")) {
            QObject::connect(b, &QAbstractButton::toggled, alvo, [dispara](bool c) { dispara(c); });
            return true;
        }
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (evento.isEmpty() || evento == QLatin1String("returnPressed")) {
            QObject::connect(e, &QLineEdit::returnPressed, alvo, [dispara, e] { dispara(e->text()); });
            return true;
        }
        if (evento == QLatin1String("textChanged")) {
            QObject::connect(e, &QLineEdit::textChanged, alvo, [dispara](const QString& t) { dispara(t); });
            return true;
        }
        if (evento == QLatin1String("editingFinished")) {
            QObject::connect(e, &QLineEdit::editingFinished, alvo, [dispara, e] { dispara(e->text()); });
            return true;
        }
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (evento.isEmpty() || evento == QLatin1String("currentTextChanged")) {
            QObject::connect(c, &QComboBox::currentTextChanged, alvo, [dispara](const QString& t) { dispara(t); });
            return true;
        }
    }
    // Reached by a widget type with no case above or by an event its type does not offer. The
    // control stays unmarked, so the next ligar_acoes tries it again.
    log_linha(QStringLiteral("[KV] Evento '%1' não suportado em '%2'").arg(evento, w->objectName()));
    return false;
}

int tipo_param(const QMetaMethod& m, int i) { return m.parameterType(i); }

}  // namespace

QVariant valor_widget(const QWidget* w) {
    if (!w) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* s = qobject_cast<const QSpinBox*>(w)) return s->value();
    if (auto* s = qobject_cast<const QDoubleSpinBox*>(w)) return s->value();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->isCheckable()) return b->isChecked();
        return b->text();
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return {};
}

// Tries methods in meta-object order, inherited ones first, and calls the first whose name and
// parameter count match and whose arguments all convert. With "-1", an int parameter receives -1;
// with "abc" the conversion fails and the search goes on to the next overload.
bool invocar(QObject* alvo, const QString& nome, const QVariantList& args) {
    if (!alvo || nome.isEmpty()) return false;
    const QMetaObject* mo = alvo->metaObject();
    const QByteArray nome8 = nome.toUtf8();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != nome8 || m.parameterCount() != args.size()) continue;
        // Leaves out signals, so a layout cannot emit one by naming it.
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method) continue;
        QVariantList convertidos;
        convertidos.reserve(args.size());
        bool ok = true;
        for (int p = 0; p < args.size(); ++p) {
            QVariant v = args.at(p);
            const QMetaType tipo(tipo_param(m, p));
            if (tipo.id() == QMetaType::QVariant) {
                convertidos << QVariant::fromValue(v);
                continue;
            }
            if (v.metaType() != tipo) {
                // Pointers are converted by hand to the exact type the parameter declares; a value
                // that holds no widget, such as a text, arrives as null.
                if (tipo.id() == qMetaTypeId<QWidget*>() || tipo.id() == QMetaType::QObjectStar) {
                    QWidget* ww = v.value<QWidget*>();
                    v = tipo.id() == QMetaType::QObjectStar ? QVariant::fromValue<QObject*>(ww)
                                                            : QVariant::fromValue<QWidget*>(ww);
                } else if (!v.isValid()) {
                    // An invalid value becomes the type's default: 0, false or an empty text.
                    v = QVariant(tipo);
                } else if (!v.convert(tipo)) {
                    ok = false;
                    break;
                }
            }
            convertidos << v;
        }
        if (!ok) continue;
        // These hold bare pointers into `convertidos`, which must therefore stay alive and
        // unchanged until invoke returns; the direct connection runs the method within that call.
        QGenericArgument ga[10];
        for (int p = 0; p < convertidos.size() && p < 10; ++p) {
            ga[p] = QGenericArgument(convertidos[p].metaType().name(), convertidos[p].constData());
        }
        // QVariant parameters are passed as the QVariant itself.
        for (int p = 0; p < convertidos.size() && p < 10; ++p) {
            // The loop above described the content, for instance QString, but the method expects a
            // QVariant, so type name and address are both replaced.
            if (QMetaType(tipo_param(m, p)).id() == QMetaType::QVariant)
                ga[p] = QGenericArgument("QVariant", &convertidos[p]);
        }
        return m.invoke(alvo, Qt::DirectConnection, ga[0], ga[1], ga[2], ga[3], ga[4], ga[5], ga[6],
                        ga[7], ga[8], ga[9]);
    }
    log_linha(QStringLiteral("[KV] Operação '%1' com %2 argumento(s) não encontrada")
                  .arg(nome)
                  .arg(args.size()));
    return false;
}

int ligar_acoes(QWidget* raiz, QObject* alvo) {
    if (!raiz || !alvo) return 0;
    int n = 0;
    QList<QWidget*> widgets = raiz->findChildren<QWidget*>();
    // findChildren does not include the root, which may carry an `acao` itself.
    widgets.prepend(raiz);
    for (QWidget* w : widgets) {
        // Skipping marked controls lets this run again after a deferred screen is filled: its new
        // controls are connected and the old ones do not fire twice.
        if (!w->property("acao").isValid() || w->property(kLigado).toBool()) continue;
        if (ligar(w, alvo)) {
            w->setProperty(kLigado, true);
            ++n;
        }
    }
    return n;
}

}  // namespace comum
