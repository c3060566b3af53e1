#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// The keys typed for something that is not there yet: a script that is being made or opened,
// whose text view comes later. While one of these stands, the keys that type (those with text,
// with neither Ctrl, Alt nor Meta, Escape aside) aimed at the window `zona` is in, whatever in
// it holds the keyboard, are held back instead of reaching what the window shows meanwhile;
// commands, keys for a menu or a dialog that is up and the keys of other windows go on as ever.
// `entregar` types them, in the order they came, into what they were for; without it they are
// dropped when this ends, as keys typed at a screen that has nothing to type into. Main thread
// only.
class TeclasRetenidas : public QObject
{
public:
    explicit TeclasRetenidas(QWidget &zona);
    ~TeclasRetenidas() override;

    // Types the keys held so far into `destino` (into what holds the keyboard in it, for a
    // window) and holds no more.
    void entregar(QWidget &destino);

protected:
    bool eventFilter(QObject *destino, QEvent *evento) override;

private:
    // Where a key aimed at `destino` lands: the widget itself, or for a window the widget that
    // holds its keyboard, the window itself when none does.
    static QWidget *receptor(QObject *destino);
    void dejarDeRetener();

    QPointer<QWidget> m_zona;
    std::vector<std::unique_ptr<QKeyEvent>> m_teclas;
    bool m_reteniendo = true;
};
