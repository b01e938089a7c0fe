#pragma once

// The reception's list of the month's birthdays (the screen "aniversariospage", layout
// kv/aniversariospage.ui): each patient who has a birthday this month, today's first and
// marked, with "Enviar parabéns", which opens WhatsApp with the birthday template for the
// patient, or for the guardian of a minor.

#include <QObject>

namespace telas {

class Contexto;

class TelaAniversarios : public QObject {
    Q_OBJECT
public:
    explicit TelaAniversarios(Contexto& ctx, QObject* parent = nullptr);

    // Once the screen is built: the table's columns, its button cells, and the refresh each
    // time the screen comes into view.
    void preparar();
    // Fills the table with this month's birthdays.
    void atualizar();
    // "Enviar parabéns" of row `linha`: the link, or why there is none.
    void enviar_parabens(int linha);

private:
    Contexto& m_ctx;
};

}  // namespace telas
