#pragma once

// The scene detail of the scene index over a real session of the stand-in service, with a
// breakdown to show: what the suites of the detail's breakdown views share.

#include "EntornoSesion.h"

#include "editor/ControlEditor.h"
#include "escenas/DetalleEscena.h"
#include "editor/EditorTexto.h"

#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class DetalleDesglose
{
public:
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    QWidget ventana;
    DetalleEscena *detalle = nullptr;

    // Units of the script: the main one, then a second unit abbreviated "2U".
    static QJsonObject configuracion()
    {
        return QJsonObject {
            {"unidades",
             QJsonArray {
                 QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}, {"abreviatura", "1U"}},
                 QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}, {"abreviatura", "2U"}}}}};
    }

    // A script of two scenes, Ana's or Beto's shared with Ana as a reader.
    static QString crear(EntornoSesion &entorno, bool soloLectura)
    {
        const QStringList textos {QStringLiteral("INT. CASA - DÍA"), QStringLiteral("Ana entra."),
                                  QStringLiteral("EXT. CALLE - NOCHE"), QStringLiteral("Llueve.")};
        QJsonObject extra {{"configuracion", configuracion()}};
        if (!soloLectura)
            return entorno.crearGuion(textos, extra);
        extra.insert("dueno", entorno.beto.id);
        extra.insert("roles", QJsonObject {{QString::number(entorno.ana.id), "lector"}});
        const QString codigo = entorno.crearGuion(textos, extra);
        // Beto's first opening seeds the script, with the breakdown the suites read.
        Cuenta::shared().setToken(entorno.beto.token);
        {
            auto suya = EntornoSesion::abrir(codigo);
            suya->cambiarDesglose(&DetalleDesglose::desglosar);
            suya->cerrar();
        }
        Cuenta::shared().setToken(entorno.ana.token);
        return codigo;
    }

    // Four props listed in the first scene, a security reference to a "Varios" item, a location.
    static bool desglosar(QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
    {
        const QStringList props {QStringLiteral("Reloj de bolsillo"),
                                 QStringLiteral("Llave inglesa"), QStringLiteral("Mesa de cocina"),
                                 QStringLiteral("Fotografía vieja")};
        QJsonArray lista;
        for (qsizetype i = 0; i < props.size(); ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            catalogo.append(
                QJsonObject {{"id", id}, {"categoria", "Props"}, {"nombre", props.at(i)}});
            lista.append(QJsonObject {{"id", QStringLiteral("el%1").arg(i)},
                                      {"categoria", "Props"},
                                      {"catalogoId", id},
                                      {"texto", props.at(i)}});
        }
        catalogo.append(QJsonObject {{"id", "v1"}, {"categoria", "Varios"}, {"nombre", "Guardia"}});
        catalogo.append(
            QJsonObject {{"id", "l1"}, {"categoria", "Locaciones"}, {"nombre", "Casa de Ana"}});
        QJsonObject &encabezado = renglones[0].resto;
        encabezado.insert("elementosDesglose", lista);
        encabezado.insert("seguridadCatalogoId", "v1");
        encabezado.insert("locacionCatalogoId", "l1");
        return true;
    }

    // Opens the script, once its catalogue holds `items`, and shows the first scene's detail
    // `ancho` px wide.
    bool abrir(const QString &codigo, bool desglosarAhora, int ancho = 300, int items = 6)
    {
        sesion = EntornoSesion::abrir(codigo);
        if (!sesion)
            return false;
        editor = std::make_unique<EditorTexto>(*sesion, control);
        if (desglosarAhora)
            sesion->cambiarDesglose(&DetalleDesglose::desglosar);
        if (!QTest::qWaitFor([this, items] { return sesion->catalogoDesglose().size() == items; },
                             10000))
            return false;
        FilaEscena fila;
        fila.id = sesion->renglones().first().id;
        detalle = new DetalleEscena(control, fila, Qt::gray);
        auto *columna = new QVBoxLayout(&ventana);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->addWidget(detalle);
        ventana.resize(ancho, 800);
        ventana.show();
        return QTest::qWaitForWindowExposed(&ventana);
    }

    QJsonObject encabezado() const { return sesion->renglones().first().resto; }

    void cerrar()
    {
        delete detalle;
        detalle = nullptr;
        editor.reset();
        if (sesion)
            sesion->cerrar();
        sesion.reset();
    }
};
