#pragma once

#include "estadisticas/Estadisticas.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>

class QChartView;
class QListWidget;
class QStackedWidget;

// The body of the statistics sheet: a sidebar of seven tabs and the selected tab beside it. Every
// tab reads its figures from the `Estadisticas` built from `datos`, again each time the
// dictionary changes. `irA` takes the id of a scene-heading line.
class SeccionesEstadisticas : public QWidget
{
    Q_OBJECT

public:
    enum class Seccion { resumen, personajes, escenas, sets, interacciones, hallazgos, filtros };
    using IrA = std::function<void(const QString &escenaId)>;
    // The content of the "Interacciones" tab, made for each new dictionary.
    using Interacciones = std::function<QWidget *(const Estadisticas &, QWidget *padre)>;

    static QList<Seccion> todas();
    static QString valor(Seccion seccion); // "resumen", "personajes", …
    static QString titulo(Seccion seccion);
    static QString simbolo(Seccion seccion);

    // Without `interacciones` the "Interacciones" tab says the graph is not there.
    SeccionesEstadisticas(const QJsonObject &datos, IrA irA, Seccion inicial = Seccion::resumen,
                          Interacciones interacciones = {}, QWidget *padre = nullptr);

    void ponerDatos(const QJsonObject &datos);
    Seccion seccion() const { return m_seccion; }
    void elegir(Seccion seccion);
    // The widget shown for a tab (its scroll area for the scrolled ones).
    QWidget *pagina(Seccion seccion) const;

Q_SIGNALS:
    void seccionCambiada(Seccion seccion);

private:
    void construir();
    QWidget *contenido(Seccion seccion, const Estadisticas &e);

    // The section builders.
    QWidget *resumen(const Estadisticas &e);
    QWidget *escenas(const Estadisticas &e);
    QWidget *sets(const Estadisticas &e);
    QWidget *hallazgos(const Estadisticas &e);
    QWidget *escenaDestacada(const QString &titulo, const QJsonObject &escena);

    QJsonObject m_datos;
    IrA m_irA;
    Interacciones m_interacciones;
    Seccion m_seccion;
    QListWidget *m_lista;
    QStackedWidget *m_pila;

    friend class tst_SeccionesEstadisticas;
};
