#pragma once

#include "sesion/Corvalis.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AccionesEditor;
class VentanaEditor;

// The consultant's side of one editor window: it lends the script's consultant (owned by the
// session) what only the window knows, the caret's scene, the scene rows and the page count, and
// takes its notices, its jumps to a line and the showing of its panel. The window's start-up
// makes one when it ties the consultant to the window; it withdraws itself from the consultant
// when it goes.
//
// What of the consultant shows in the window is the window's: each panel, list and sheet of it is
// a checkable action of the window's `AccionesEditor`, checked while it shows. The controller
// registers them, and the panel and its views follow and set them.
class ControlCorvalis
    : public QObject
    , public Corvalis::Ventana
{
    Q_OBJECT

public:
    // The panel beside the script, the editor shell's menu entry "Corvalis": choosing it opens
    // or closes the consultant, which shows or hides the panel.
    static inline const QString panel = QStringLiteral("corvalis");
    // The list of earlier conversations laid over the panel.
    static inline const QString archivo = QStringLiteral("archivoCorvalis");
    // The archived findings under a diagnosis.
    static inline const QString archivados = QStringLiteral("archivadosCorvalis");
    // The analysis level's popover over its pill.
    static inline const QString nivel = QStringLiteral("nivelCorvalis");
    // The season card's findings, open or folded.
    static inline const QString temporada = QStringLiteral("temporadaCorvalis");
    // The memories and the project sheet, sheets over the window.
    static inline const QString memorias = QStringLiteral("memoriasCorvalis");
    static inline const QString ficha = QStringLiteral("fichaCorvalis");

    ControlCorvalis(Corvalis &cv, VentanaEditor &control, QObject *padre = nullptr);
    ~ControlCorvalis() override;

    // Registers the consultant's panels and sheets in `acciones`; registering them again gives
    // the same actions.
    static void registrar(AccionesEditor &acciones);

    Corvalis *cv() const { return m_cv; }
    // The window it stands for; none once the window is gone.
    VentanaEditor *control() const;

    std::optional<QString> escenaDelCursor() const override;
    std::optional<QList<QJsonObject>> filasIndice() override;
    int paginas() const override;
    void ir(const QString &id) override;
    void avisar(const QString &texto) override;
    void mostrarPanel(bool visible) override;
    bool panelMostrado() const override;
    void cerrarArchivo() override;

private:
    QPointer<Corvalis> m_cv;
    QPointer<VentanaEditor> m_control;
};
