#pragma once

#include "impresion/TextoPortada.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTextCharFormat;
class QToolButton;
class SesionGuion;

// The title page editor that the editor window lays over its content: the script's title page as
// rich text, typed onto a preview of the printed page, saved as HTML under "portada_html". It
// starts from the stored page (the default page when none is stored) with the older contact lines
// folded in, follows the caret's format in its format bar, warns when the text no longer fits the
// text area, and closes through the window's `cerrar` when cancelled or once its save has ended.
// The window makes a new one every time the title page is opened.
class EditorPortada : public QWidget
{
    Q_OBJECT

public:
    // The format the bar shows: the caret's or the selection's first character's.
    struct FormatoActual
    {
        // Always the family of one of `Portada::fuentes`.
        QString familia = QStringLiteral("Courier New");
        // Whole points.
        qreal tamano = 12;
        bool negrita = false;
        bool cursiva = false;
        bool subrayado = false;
        // Horizontal only; a paragraph without an alignment of its own shows as centred.
        Qt::Alignment alineacion = Qt::AlignHCenter;

        bool operator==(const FormatoActual &) const = default;
    };

    enum class Rasgo { negrita, cursiva };

    // The text colours and highlights the bar offers, in menu order.
    static const QStringList &colores();
    static const QStringList &resaltados();

    EditorPortada(SesionGuion &sesion, std::function<void()> cerrar, QWidget *padre = nullptr);

    // The stored page with the older contact lines at its foot, or the default page.
    QString htmlInicial() const;

    // The text view once it stands: one turn of the event loop after the editor is first shown.
    TextoPortada *vista() const { return m_vista; }
    const FormatoActual &actual() const { return m_actual; }
    bool desborda() const { return m_desborda; }
    bool guardando() const { return m_guardando; }

    // The commands of the format bar. Each changes the selection, one undo step, or with a caret
    // only what is typed next.
    void cambiar(const std::function<void(QTextCharFormat &)> &cambio);
    void cambiarFuente(std::optional<QString> familia, std::optional<qreal> tamano);
    void rasgo(Rasgo rasgo);
    void subrayar();
    // Text colour or highlight; no colour removes it.
    void aplicar(QTextFormat::Property propiedad, std::optional<QColor> color);
    void alinear(Qt::Alignment alineacion);
    void limpiar();
    void insertarPorDefecto();

    // Stores the page and closes once the script's settings have taken it; a failure becomes the
    // script's notice and closes too.
    void guardar();
    // Closes without saving.
    void cancelar();

Q_SIGNALS:
    void actualCambiado();
    void desbordaCambiado();
    void guardandoCambiado();

protected:
    void showEvent(QShowEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    friend class tst_EditorPortada;

    void leerFormato();
    void crearVista();
    void recibirVista(TextoPortada *vista);
    QCoro::Task<> tareaGuardar(QString html);
    void cerrarUnaVez();
    void volverAlTexto();
    QString alineacionGuardada() const;

    // The layout, its controls and how they follow the state (EditorPortadaDisposicion.cpp).
    void construir();
    QWidget *cabecera();
    QWidget *barraFormato();
    QWidget *hoja();
    void refrescar();

    QPointer<SesionGuion> m_sesion;
    std::function<void()> m_cerrar;
    QPointer<TextoPortada> m_vista;
    bool m_desborda = false;
    bool m_guardando = false;
    bool m_cerrado = false;
    FormatoActual m_actual;

    QWidget *m_hoja = nullptr;
    QLabel *m_aviso = nullptr;
    QPushButton *m_listo = nullptr;
    QToolButton *m_fuente = nullptr;
    QToolButton *m_tamano = nullptr;
    QMenu *m_menuFuente = nullptr;
    QMenu *m_menuTamano = nullptr;
    QToolButton *m_negrita = nullptr;
    QToolButton *m_cursiva = nullptr;
    QToolButton *m_subrayado = nullptr;
    QToolButton *m_izquierda = nullptr;
    QToolButton *m_centro = nullptr;
    QToolButton *m_derecha = nullptr;
};
