#pragma once

// The environment screen ("ambiente_select", layout kv/ambiente_select.ui): the choice of the
// reception or a consulting room (and which), "Lembrar" for the next start, and this
// computer's data folder. Entering an environment and changing the data folder (which restarts
// the program) belong to the shell, which the screen tells through its signals.

#include <QObject>
#include <QString>

namespace telas {

class Contexto;

class TelaAmbiente : public QObject {
    Q_OBJECT
public:
    explicit TelaAmbiente(Contexto& ctx, QObject* parent = nullptr);

    // Each time the screen is shown for a choice: the rooms, "Lembrar", the buttons (connected
    // once) and the data folder in use.
    void preparar();
    // The data folder in use, its state, and its buttons.
    void mostrar_pasta_dados();
    // "Lembrar" ticked or not: stored in this computer's preferences.
    void lembrar(bool ativo);

signals:
    void recepcao_escolhida();
    void consultorio_escolhido(const QString& sala);
    // The folder typed or chosen (empty: back to this computer's default one).
    void pasta_dados_escolhida(const QString& pasta);

private:
    template <typename T>
    T* widget(const QString& id) const;

    Contexto& m_ctx;
};

}  // namespace telas
