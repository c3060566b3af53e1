#pragma once

#include "servicio/RegistrosServicio.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CampoNombre;
class PortadaGuion;
class QLabel;

// One script's row in the home list: a small thumbnail, the title (or the rename field), the
// project, the pages of its last summary, the last edit and the storage badge. A click opens the
// script (Ctrl toggles it in the selection), the context menu is the card menu, and a local
// script's row can be dragged onto a folder.
class FilaGuion : public QWidget
{
    Q_OBJECT

public:
    static constexpr int anchoPortada = 26;
    static constexpr int anchoPaginas = 60;
    static constexpr int anchoEditado = 140;

    FilaGuion(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
              QWidget *parent = nullptr);

    const GuionResumen &guion() const { return m_guion; }
    bool encima() const { return m_encima; }
    bool editando() const;
    // The texts of the project, pages and edited cells, "—" where there is nothing to show.
    QStringList celdas() const;

    void renombrar();

    using Arrastrar = std::function<bool(QWidget *, const QString &, const QPixmap &)>;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    friend class tst_ListaGuiones;
    void terminar();

    GuionResumen m_guion;
    PortadaGuion *m_portada;
    QLabel *m_titulo;
    QLabel *m_proyecto;
    QLabel *m_paginas;
    QLabel *m_editado;
    QPointer<CampoNombre> m_campo;
    bool m_encima = false;
    bool m_pulsada = false;
    QPoint m_puntoPulsado;
    Arrastrar m_arrastrar;
};

// The home's list of scripts: a header row, then one row per script in the order given, with a
// divider under every row but the last, inside a rounded card. All rows are built at once.
class ListaGuiones : public QWidget
{
    Q_OBJECT

public:
    explicit ListaGuiones(QWidget *parent = nullptr);

    void setGuiones(const QList<GuionResumen> &guiones, const QHash<QString, Proyecto> &proyectoDe);

    QList<FilaGuion *> filas() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QWidget *m_filas;
};
