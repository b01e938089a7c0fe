#pragma once

// The screen base class of both programs and the screens they share: the calculator's menu,
// result and search screens and its ten specialty pages, which the clinic program also
// registers for its budget mode. Each screen's content comes from its page layout
// (kv/<name>.ui); these classes carry no behaviour of their own.

#include "comum/layouts.h"

#include <QWidget>

namespace comum::telas {

// Base of every screen: marks itself so that "#id" arguments of its controls are looked up
// inside it, and lets the stylesheet paint its background.
class Tela : public QWidget {
    Q_OBJECT
public:
    explicit Tela(QWidget* parent = nullptr);

protected:
    // When the screen is shown, the control its layout marks with the dynamic property
    // `foco_inicial` = true takes the keyboard focus (unless the focus is already inside).
    void showEvent(QShowEvent* ev) override;
};

class MenuPage : public Tela {
    Q_OBJECT
public:
    explicit MenuPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class ResultadoPage : public Tela {
    Q_OBJECT
public:
    explicit ResultadoPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class PesquisaPage : public Tela {
    Q_OBJECT
public:
    explicit PesquisaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class DiagnosticoPage : public Tela {
    Q_OBJECT
public:
    explicit DiagnosticoPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class RadiologiaPage : public Tela {
    Q_OBJECT
public:
    explicit RadiologiaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class PrevencaoPage : public Tela {
    Q_OBJECT
public:
    explicit PrevencaoPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class OdontopediatriaPage : public Tela {
    Q_OBJECT
public:
    explicit OdontopediatriaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class DentisticaPage : public Tela {
    Q_OBJECT
public:
    explicit DentisticaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class EndodontiaPage : public Tela {
    Q_OBJECT
public:
    explicit EndodontiaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class PeriodontiaPage : public Tela {
    Q_OBJECT
public:
    explicit PeriodontiaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class ProtesedentalPage : public Tela {
    Q_OBJECT
public:
    explicit ProtesedentalPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class CirurgiaPage : public Tela {
    Q_OBJECT
public:
    explicit CirurgiaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class OrtodontiaPage : public Tela {
    Q_OBJECT
public:
    explicit OrtodontiaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

// Adds screen class `Nome` to `fabricas` under its own name.
#define COMUM_REGISTRA_TELA(fabricas, Nome) \
    (fabricas).insert(QStringLiteral(#Nome), [] { return static_cast<QWidget*>(new Nome); })

// Adds the shared screens above to a program's list of screen classes by name.
void registrar_comuns(Layouts::FabricasTela& fabricas);

}  // namespace comum::telas
