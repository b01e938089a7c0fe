#pragma once

// Screen classes of the clinic program. Each screen's content comes from its page layout
// (kv/<name>.ui); the classes themselves carry no behaviour unless a feature gives them one.

#include "comum/layouts.h"

#include <QWidget>

namespace telas {

// Base of every screen: marks itself so that "#id" arguments of its controls are looked up
// inside it.
class Tela : public QWidget {
    Q_OBJECT
public:
    explicit Tela(QWidget* parent = nullptr);

protected:
    // When the screen is shown, the control its layout marks with the dynamic property
    // `foco_inicial` = true takes the keyboard focus (unless the focus is already inside).
    void showEvent(QShowEvent* ev) override;
};

class FichaPage : public Tela {
    Q_OBJECT
public:
    explicit FichaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class OdontogramaPage : public Tela {
    Q_OBJECT
public:
    explicit OdontogramaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class AgendaPage : public Tela {
    Q_OBJECT
public:
    explicit AgendaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class CadastrosPage : public Tela {
    Q_OBJECT
public:
    explicit CadastrosPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class AmbienteSelectPage : public Tela {
    Q_OBJECT
public:
    explicit AmbienteSelectPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class ConfigPage : public Tela {
    Q_OBJECT
public:
    explicit ConfigPage(QWidget* parent = nullptr) : Tela(parent) {}
};

// OrcamentoPage (the budget screen) and OrcApp (its mini-app) live in core/orcamentopage.h.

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

class CirurgiaPage : public Tela {
    Q_OBJECT
public:
    explicit CirurgiaPage(QWidget* parent = nullptr) : Tela(parent) {}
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

class OrtodontiaPage : public Tela {
    Q_OBJECT
public:
    explicit OrtodontiaPage(QWidget* parent = nullptr) : Tela(parent) {}
};


// Every screen class by name, for the layout loader.
comum::Layouts::FabricasTela fabricas();

}  // namespace telas
