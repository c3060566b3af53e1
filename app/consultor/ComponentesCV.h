#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class QFont;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;

// The building blocks every view of the consultant panel is made of, drawn from `EstiloCV`. The
// buttons draw their own states: no bezel and no platform highlight; the pointer over a button
// is followed through its enter and leave events, and a pressed button is one that `isDown`.

// The three button styles: a button whose label the caller gives, drawn in one style.
class BotonCV : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Estilo { ambar, texto, anillo };

    BotonCV(Estilo estilo, const QString &texto, QWidget *padre = nullptr);

    Estilo estilo() const { return m_estilo; }
    // The label's colour of a text button; changeable.
    void ponerColor(const QColor &color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QMargins relleno() const;
    QFont letra() const;

    Estilo m_estilo;
    QColor m_color;
};

// The primary action of a card: a black label on an amber capsule.
class BotonAmbar : public BotonCV
{
    Q_OBJECT
public:
    explicit BotonAmbar(const QString &texto, QWidget *padre = nullptr)
        : BotonCV(Estilo::ambar, texto, padre)
    { }
};

// A secondary action that reads as coloured text.
class BotonTexto : public BotonCV
{
    Q_OBJECT
public:
    BotonTexto(const QString &texto, const QColor &color, QWidget *padre = nullptr)
        : BotonCV(Estilo::texto, texto, padre)
    {
        ponerColor(color);
    }
};

// A small outlined pill.
class BotonAnillo : public BotonCV
{
    Q_OBJECT
public:
    explicit BotonAnillo(const QString &texto, QWidget *padre = nullptr)
        : BotonCV(Estilo::anillo, texto, padre)
    { }
};

// A symbol in a 26-point square, its help text as tooltip and accessible name; `activo` draws
// it as the pointer over it does.
class BotonIcono : public QAbstractButton
{
    Q_OBJECT

public:
    BotonIcono(const QString &simbolo, const QString &ayuda, std::function<void()> accion,
               QWidget *padre = nullptr);

    void ponerActivo(bool activo);
    bool activo() const { return m_activo; }
    bool encima() const { return m_encima; }
    const QString &simbolo() const { return m_simbolo; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    QString m_simbolo;
    bool m_activo = false;
    bool m_encima = false;
};

// A full-width row of a `ListaCV`: wrapping text, a chevron, a hairline along its top. A row
// `deshabilitado` shows no hover fill, runs nothing and is drawn at half opacity.
class RenglonLista : public QAbstractButton
{
    Q_OBJECT

public:
    RenglonLista(const QString &texto, std::function<void()> accion, QWidget *padre = nullptr);

    void ponerDeshabilitado(bool deshabilitado);
    bool deshabilitado() const { return m_deshabilitado; }
    bool encima() const { return m_encima; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    QRect areaTexto(int ancho) const;

    bool m_deshabilitado = false;
    bool m_encima = false;
};

// A capsule choice: amber while `elegido`, its outline dashed while `punteado`.
class Chip : public QAbstractButton
{
    Q_OBJECT

public:
    Chip(const QString &texto, bool elegido, std::function<void()> accion,
         QWidget *padre = nullptr);

    bool elegido() const { return m_elegido; }
    void ponerPunteado(bool punteado);
    bool punteado() const { return m_punteado; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    bool m_elegido;
    bool m_punteado = false;
};

// "esc. " and a scene number on an amber capsule.
class PastillaEscena : public QAbstractButton
{
    Q_OBJECT

public:
    PastillaEscena(const QString &numero, std::function<void()> accion, QWidget *padre = nullptr);

    const QString &numero() const { return m_numero; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_numero;
};

// A white rounded list of rows stacked without spacing; the rows are clipped to its corners.
class ListaCV : public QWidget
{
    Q_OBJECT

public:
    explicit ListaCV(QWidget *padre = nullptr);

    void agregar(QWidget *renglon);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    QVBoxLayout *m_columna;
};

// A card: its items stacked leading, 6 apart, in the system font at 12 points.
class TarjetaCV : public QWidget
{
    Q_OBJECT

public:
    TarjetaCV(const QColor &borde, const QColor &fondo, QWidget *padre = nullptr);

    void agregar(QWidget *elemento);
    void ponerBorde(const QColor &borde);
    void ponerFondo(const QColor &fondo);
    QColor borde() const { return m_borde; }
    QColor fondo() const { return m_fondo; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QVBoxLayout *m_columna;
    QColor m_borde;
    QColor m_fondo;
};

// A scroll area as tall as its content up to `altoMaximo`, scrolling beyond that; its height
// follows the content's at the width it is given.
class AreaHastaAlto : public QScrollArea
{
    Q_OBJECT

public:
    AreaHastaAlto(int altoMaximo, QWidget *interior, QWidget *padre = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ajustarAlto();

    int m_altoMaximo;
};

// A grey box for script text, as tall as its content up to 290 points, scrolling beyond that.
class CajaGuion : public AreaHastaAlto
{
    Q_OBJECT

public:
    static constexpr int altoMaximo = 290;

    explicit CajaGuion(QWidget *contenido, QWidget *padre = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// Three amber dots pulsing one after another while an answer is being prepared.
class Pensando : public QWidget
{
    Q_OBJECT

public:
    explicit Pensando(QWidget *padre = nullptr);

    bool fase() const { return m_fase; }
    // How far dot `i` is from its faint look (0) towards its bright one (1).
    qreal brillo(int i) const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    bool m_fase = false;
    QList<QVariantAnimation *> m_pulsos;
};

// A plain-text label that wraps, in one font and colour.
QLabel *etiquetaCV(const QString &texto, const QFont &letra, const QColor &color);

// A round dot of one colour, such as a finding's severity.
class PuntoCV : public QWidget
{
public:
    PuntoCV(const QColor &color, int lado, QWidget *padre = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QColor m_color;
};

// The sparkles and "Corvalis" above the consultant's messages.
class FirmaCV : public QWidget
{
    Q_OBJECT

public:
    explicit FirmaCV(QWidget *padre = nullptr);
};

// Script lines laid out as a screenplay, selectable.
class RenglonesGuionCV : public QWidget
{
    Q_OBJECT

public:
    explicit RenglonesGuionCV(const QList<QJsonObject> &renglones, QWidget *padre = nullptr);

    // One label per line, in order.
    const QList<QLabel *> &lineas() const { return m_lineas; }

    // The text and type a line dictionary shows: a missing or non-text "tipo" is an action, a
    // missing or non-text "texto" is empty; parentheticals are wrapped, names upper-cased.
    static QString tipo(const QJsonObject &renglon);
    static QString texto(const QJsonObject &renglon);

private:
    QList<QLabel *> m_lineas;
};
