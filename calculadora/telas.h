#pragma once

// Screen classes of the calculator. Each is an empty screen whose content comes from its
// page layout (kv/<name>.ui); none has behaviour of its own.

#include "comum/layouts.h"

#include <QWidget>

namespace calculadora::telas {

// Base of every screen: marks itself so that "#id" arguments of its controls are looked up
// inside it, and lets the stylesheet paint its background.
class Tela : public QWidget {
    Q_OBJECT
public:
    explicit Tela(QWidget* parent = nullptr);
};

class InicialPage : public Tela {
    Q_OBJECT
public:
    explicit InicialPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class MenuPage : public Tela {
    Q_OBJECT
public:
    explicit MenuPage(QWidget* parent = nullptr) : Tela(parent) {}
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

class AberturaPage : public Tela {
    Q_OBJECT
public:
    explicit AberturaPage(QWidget* parent = nullptr) : Tela(parent) {}
};


// Every screen class by name, for the layout loader.
comum::Layouts::FabricasTela fabricas();

}  // namespace calculadora::telas
