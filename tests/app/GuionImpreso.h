#pragma once

// What the printing and export suites share: a local ".guion" of numbered action lines written
// to disk, and the main window opened on a script over a desktop of the test.

#include "EscritorioPrueba.h"

#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <memory>

namespace GuionImpreso {

// A local script's title is its file's name.
struct Guion
{
    QString autor;
    int acciones = 60;
    bool catalogo = false;
    bool forense = false;
};

inline QString escaparXml(QString texto)
{
    return texto.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(u'<', QStringLiteral("&lt;"));
}

// A local ".guion" with a scene heading and numbered action lines, each one line long: sixty of
// them fill three sheets.
inline QString escribirGuion(const QDir &carpeta, const QString &nombre, const Guion &guion)
{
    QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n");
    xml += QStringLiteral("  <Metadatos autor=\"%1\"/>\n").arg(escaparXml(guion.autor));
    if (guion.forense)
        xml += QStringLiteral("  <Configuracion datos='{\"marca_forense\":true}'/>\n");
    if (guion.catalogo) {
        xml += QStringLiteral("  <CatalogoDesglose><Item id=\"c1\" categoria=\"reparto\" "
                              "nombre=\"MARTA\"/></CatalogoDesglose>\n");
    }
    xml += QStringLiteral("  <Contenido>\n    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA - "
                          "DIA</Texto></Elemento>\n");
    for (int i = 1; i <= guion.acciones; ++i) {
        xml += QStringLiteral("    <Elemento tipo=\"action\"><Texto>Paso%1 sigue adelante.</Texto>"
                              "</Elemento>\n")
                   .arg(i, 2, 10, QChar(u'0'));
    }
    xml += QStringLiteral("  </Contenido>\n</Guion>\n");
    const QString ruta = carpeta.filePath(nombre + QStringLiteral(".guion"));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    archivo.write(xml.toUtf8());
    return QStringLiteral("archivo:") + ruta;
}

inline QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The main window showing one script, and the desktop of the test it runs on: every alert lands
// in `escritorio.alertas()`, and the suite answers its panels and questions there.
struct Ventana
{
    EscritorioPrueba escritorio;
    std::unique_ptr<VentanaPrincipal> ventana;

    // Opens the script and waits for its sheets; nothing when they do not stand.
    EditorNativo *abrir(const QString &codigo)
    {
        ventana = std::make_unique<VentanaPrincipal>();
        ventana->show();
        if (!QTest::qWaitForWindowActive(ventana.get()))
            return nullptr;
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana->centralWidget());
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    void cerrar()
    {
        Navegacion::shared().setGuion(std::nullopt);
        ventana.reset();
        // The answers may hold the test's locals: they go with the window.
        escritorio.reiniciar();
    }
};

} // namespace GuionImpreso
