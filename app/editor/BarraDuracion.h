#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class ControlEditor;
class EscrituraGuion;
class PistaDuracion;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;

// The thin bar under the tool bar that measures the script in screen minutes, one per sheet: the
// estimate, the lanes of the script's narrative structure along a track that fills as the script
// nears its target length, the button that sets that target, and the words and minutes written
// today. It loads the session's structure library once it is on screen, again for a new script
// code while the library is not loaded.
class BarraDuracion : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimoTarget = 1;
    static constexpr int maximoTarget = 600;

    BarraDuracion(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);

    // How far the script is towards its target: sheets over target minutes, 0 to 1; 0 without
    // a target above 0.
    static double progreso(int hojas, std::optional<int> objetivo);
    // The target a prompt's answer sets: white space other than line breaks trimmed, then a
    // decimal integer (optional sign, digits only, 64 bits) limited to 1 to 600; an empty answer
    // or one that does not read means no target.
    static std::optional<int> leerObjetivo(const QString &respuesta);
    // "Hoy: …" for the words added and the active seconds of today.
    static QString textoHoy(qint64 agregadas, qint64 segundos);

    // Asks for the target running time and sets it; nothing when cancelled.
    void pedirObjetivo();

    // The lane whose balloon is open.
    std::optional<int> pistaConGlobo() const { return m_pistaConGlobo; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void mostrarEstimado();
    void mostrarCarriles();
    void mostrarObjetivo();
    void mostrarHoy();
    void alAbrirGlobo(int indice, bool abierto);
    QCoro::Task<> cargarEstructuras();

    SesionGuion &m_sesion;
    ControlEditor &m_control;
    EscrituraGuion *m_escritura;
    bool m_noche = false;
    std::optional<int> m_pistaConGlobo;
    QLabel *m_estimado;
    QWidget *m_carriles;
    QVBoxLayout *m_columnaCarriles;
    QList<QWidget *> m_filas;
    QList<PistaDuracion *> m_pistas;
    QPushButton *m_objetivo;
    QWidget *m_regla;
    QLabel *m_hoy;
};
