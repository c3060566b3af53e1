#pragma once

#include "modelo/Renglon.h"
#include "ventana/VentanaEditor.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class CampoConSugerencias;
class ElementosHoja;
class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class SelectorUnidad;
class SesionGuion;

// The breakdown sheet of one scene: its number, heading parts, page and eighths, location,
// summary, story day, shooting time, unit and episode over the heading line's breakdown keys;
// its elements by category; and free production notes.
//
// Every field but the summary and the notes writes when the user commits it; those two are saved
// together 0.7 s after the last keystroke, and at once when the sheet closes or hides. A save
// writes only the texts typed here since the sheet opened: one left untouched follows what
// others write, so a collaborator's summary survives notes typed here.
class HojaBreakdownEscena : public QWidget
{
    Q_OBJECT

public:
    static constexpr int esperaGuardado = 700; // ms after the last keystroke
    static constexpr int largoEpisodio = 20; // user-perceived characters

    // Interior/exterior and time-of-day choices, in the pickers' order.
    static const QStringList &prefijos();
    static const QStringList &momentos();

    HojaBreakdownEscena(QString escenaId, SesionGuion &sesion, VentanaEditor &control,
                        bool embebida, QWidget *padre = nullptr);

    const QString &escenaId() const { return m_escenaId; }
    bool embebida() const { return m_embebida; }

    // Saves the summary and the notes now, when typed here and different from the stored ones.
    void guardarTextos();
    // One breakdown change of the scene rewriting its heading's text; an unchanged text leaves
    // the line alone.
    void reescribir(const std::function<QString(const QString &)> &cambio);

    // The stored shooting time for the committed texts: hours and minutes as whole decimal
    // numbers (0 when not one), minutes within 0–59, "H:MM"; nothing when both are empty.
    static std::optional<QString> tiempoRodaje(const QString &horas, const QString &minutos);

Q_SIGNALS:
    // "Cerrar": the texts are already saved.
    void cerrar();

protected:
    void hideEvent(QHideEvent *evento) override;

private:
    std::optional<Renglon> escena() const;
    void construir();
    void construirDatos(QGridLayout *rejilla);
    QWidget *construirNotas();
    void refrescar();
    void programar();
    void cambiar(const VentanaEditor::CambioEscena &cambio);
    // Stores the text under the key; an empty text removes it.
    void guardarClave(const QString &clave, const QString &texto);
    void guardarTiempo(const QString &horas, const QString &minutos);
    void seguirSoloLectura();

    QString m_escenaId;
    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    bool m_embebida;
    QTimer m_guardado;

    QLabel *m_sinEscena = nullptr;
    QScrollArea *m_desplazable = nullptr;
    CampoConSugerencias *m_numero = nullptr;
    QComboBox *m_prefijo = nullptr;
    QComboBox *m_momento = nullptr;
    CampoConSugerencias *m_pagina = nullptr;
    CampoConSugerencias *m_octavos = nullptr;
    CampoConSugerencias *m_set = nullptr;
    CampoConSugerencias *m_locacion = nullptr;
    QPlainTextEdit *m_resumen = nullptr;
    CampoConSugerencias *m_scriptDay = nullptr;
    CampoConSugerencias *m_horas = nullptr;
    CampoConSugerencias *m_minutos = nullptr;
    SelectorUnidad *m_unidad = nullptr;
    CampoConSugerencias *m_episodio = nullptr;
    QWidget *m_celdaEpisodio = nullptr;
    ElementosHoja *m_elementos = nullptr;
    QPlainTextEdit *m_notas = nullptr;
    QLabel *m_sugerenciaNotas = nullptr;
    // Texts typed here since the sheet opened; programmatic loads do not count.
    bool m_editadoResumen = false;
    bool m_editadoNotas = false;
    bool m_cargando = false;

    friend class tst_HojaBreakdownEscena;
};
