#pragma once

#include "produccion/Strip.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CampoConSugerencias;
class FranjaGrupo;
class VentanaEditor;
class QLabel;
class QLineEdit;

// One strip drawn as a row of a stripboard: page, number, heading, location with the unit
// badge, summary, cast and shooting time. The summary and the time are edited in place; a
// double click (or Return on the focused row) runs the board's `abrir`.
class TiraStrip : public QWidget
{
    Q_OBJECT
    friend class tst_TiraStrip;

public:
    TiraStrip(Strip strip, VentanaEditor &control, QList<QJsonObject> unidades,
              std::function<void()> abrir, QWidget *padre = nullptr);

    const Strip &strip() const { return m_strip; }
    // A fresh value of the same scene; an open summary edit is kept.
    void ponerStrip(Strip strip, QList<QJsonObject> unidades);
    bool editandoResumen() const;
    // Starts editing the summary unless there is no session or the script is read-only.
    void editarResumen();

    // The number's point size once fitted into `ancho`; never below 0.55 of `base`.
    static qreal tamanoNumero(const QString &numero, const QFont &fuente, qreal base, int ancho);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construir();
    void refrescar();
    bool editable() const;
    QString resumenGuardado() const;
    void guardarResumen();
    void guardarTiempo(const QString &horas, const QString &minutos);

    Strip m_strip;
    QPointer<VentanaEditor> m_control;
    QList<QJsonObject> m_unidades;
    std::function<void()> m_abrir;

    QLabel *m_pagina = nullptr;
    QLabel *m_scriptDay = nullptr;
    QLabel *m_numero = nullptr;
    QLabel *m_prefijo = nullptr;
    QLabel *m_tiempoDia = nullptr;
    QLabel *m_insignia = nullptr;
    QLabel *m_locacion = nullptr;
    QLabel *m_resumen = nullptr;
    QLineEdit *m_editor = nullptr;
    QLabel *m_cast = nullptr;
    QLabel *m_totalCast = nullptr;
    QWidget *m_tiempo = nullptr;
    FranjaGrupo *m_franja = nullptr;
    CampoConSugerencias *m_horas = nullptr;
    CampoConSugerencias *m_minutos = nullptr;
    QString m_horasLeidas;
    QString m_minutosLeidos;
};
