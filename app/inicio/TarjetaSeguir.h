#pragma once

#include "almacen/ResumenGuion.h"
#include "servicio/RegistrosServicio.h"

#include <QDateTime>
#include <QFrame>

#include <optional>

class PortadaGuion;

// The thumbnail of a script drawn at the width it is given, in the 2:3 proportion of a page.
class MiniPortada : public QWidget
{
    Q_OBJECT

public:
    MiniPortada(const GuionResumen &guion, const std::optional<Proyecto> &proyecto, int ancho,
                bool miniatura, QWidget *parent = nullptr);

    bool encima = false;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    PortadaGuion *m_portada;
    bool m_miniatura;
};

// The large continue-writing card of the most recently opened script: its thumbnail, title,
// project line, where the writer left off and the figures of the summary the editor stored. A
// click anywhere on it opens the script and selects nothing.
class TarjetaSeguir : public QFrame
{
    Q_OBJECT

public:
    TarjetaSeguir(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                  const std::optional<ResumenGuion> &resumen, const QDateTime &ahora,
                  QWidget *parent = nullptr);

    // "Proyecto «…»", "En este equipo" and "Editado …", those that apply, joined by " · ".
    static QString lineaProyecto(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                                 const QDateTime &ahora);

protected:
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    void ponerEncima(bool encima);

    QString m_id;
    MiniPortada *m_miniPortada;
};

// A compact row of one of the next recent scripts: thumbnail, title and when it was opened, named
// the way people say it ("Ayer"). A click opens the script and selects nothing.
class FilaReciente : public QFrame
{
    Q_OBJECT

public:
    FilaReciente(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                 const std::optional<QDateTime> &abierto, const QDateTime &ahora,
                 QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    void ponerEncima(bool encima);

    QString m_id;
};
