#pragma once

#include "produccion/FilaEscena.h"
#include "produccion/ScriptDay.h"

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTimer>

class VentanaEditor;
class ElementosDeEscena;
class SelectorUnidad;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The detail of the scene selected in the scene index: heading, colour and speaking characters,
// and the scene's script day and summary, its location and other catalogue references, unit,
// elements and notes.
//
// Script day and summary are attributes of the heading line, saved 0.6 s after the last keystroke
// and at once when the detail goes. A save writes only the fields edited in this detail, so a
// change another writer made to the other field meanwhile survives.
class DetalleEscena : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int esperaGuardado = 600; // ms after the last keystroke

    DetalleEscena(VentanaEditor &control, const FilaEscena &fila, const QColor &color,
                  QWidget *padre = nullptr);
    ~DetalleEscena() override;

    const FilaEscena &fila() const { return m_fila; }

    // A typed script day as it is stored (`ScriptDay::limpiar`).
    static QString limpiarScriptDay(const QString &texto) { return ScriptDay::limpiar(texto); }

    // Saves now what the pending debounce would have saved.
    void guardarAhora();

private:
    void construir();
    void alCambiarScriptDay(const QString &texto);
    void programar();
    void guardar();
    QStringList personajes() const;
    void cambiarReferencia(const QString &clave, const QString &categoria, const QString &nombre);
    void seguirSoloLectura();
    void seguirLinea();

    QPointer<VentanaEditor> m_control;
    FilaEscena m_fila;
    QColor m_color;
    QLineEdit *m_scriptDay = nullptr;
    QPlainTextEdit *m_resumen = nullptr;
    // The sections that need the heading line: above and below the edited fields.
    QWidget *m_conLinea = nullptr;
    QPointer<QWidget> m_restantes;
    QPointer<ElementosDeEscena> m_elementos;
    QPointer<SelectorUnidad> m_unidad;
    bool m_editadoDia = false;
    bool m_editadoResumen = false;
    QTimer m_guardado;
};
