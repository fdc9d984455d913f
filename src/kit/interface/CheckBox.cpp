/*
 * Backs a two-state control with a QCheckBox whose own toggling is switched off, so the control's
 * value is the only authority. A click runs toggle, which changes the value and invokes within the
 * window's looper; Space does the same through KeyDown. ViewStateChanged then copies the value and
 * the look back to the widget.
 */
#include "CheckBox.h"

#include "AppKitPrivate.h"
#include "KitPrivate.h"
#include "Window.h"

#include <QCheckBox>

#include <cmath>

namespace BPrivate {

class CheckBoxWidget : public QCheckBox {
public:
	explicit CheckBoxWidget(BCheckBox* owner) :
		fOwner(owner)
	{
		setFocusPolicy(Qt::NoFocus);
		connect(this, &QCheckBox::clicked, this, [this] {
			if (fOwner != nullptr)
				fOwner->toggle();
		});
	}

	void forget() { fOwner = nullptr; }

protected:
	// The check box's value changes in its window's turn (toggle), not
	// when Qt sees the click.
	void nextCheckState() override {}
	bool focusNextPrevChild(bool) override { return false; }

private:
	BCheckBox* fOwner;
};

} // namespace BPrivate

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags) :
	BControl(frame, name, label, message, resizingMode, flags),
	fBox(new BPrivate::CheckBoxWidget(this))
{
	BPrivate::set_view_content(this, fBox);
	ViewStateChanged();
}

BCheckBox::~BCheckBox()
{
	// A click that arrives later finds a null owner and does nothing.
	fBox->forget();
}

void BCheckBox::toggle()
{
	BPrivate::call_in_looper(Window(), this, [this] {
		// Tested inside the lambda, when the click is carried out, because the box may have been
		// disabled since it was made.
		if (!IsEnabled())
			return;
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
	});
}

void BCheckBox::SetValue(int32 value)
{
	// Any value other than off is stored as on, so the flips in toggle and KeyDown deal with two
	// states only.
	BControl::SetValue(value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
}

void BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_SPACE) {
		if (IsEnabled()) {
			SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
			Invoke();
		}
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void BCheckBox::GetPreferredSize(float* width, float* height)
{
	font_height metrics;
	GetFontHeight(&metrics);
	if (width != nullptr)
		*width = std::ceil(StringWidth(Label()) + 20);
	// With ascent and descent adding up to 12, the minimum of 13 applies and the height is 14.
	if (height != nullptr)
		*height = std::ceil(std::max(13.0f, metrics.ascent + metrics.descent) + 1);
}

void BCheckBox::ViewStateChanged()
{
	BControl::ViewStateChanged();
	if (fBox == nullptr)
		return;
	fBox->setText(QString::fromUtf8(Label()).replace(QLatin1Char('&'), QLatin1String("&&")));
	// setChecked does not emit clicked, so this update cannot lead back into toggle.
	fBox->setChecked(Value() != B_CONTROL_OFF);
	fBox->setEnabled(IsEnabled());
	fBox->setFocusPolicy((Flags() & B_NAVIGABLE) ? Qt::TabFocus : Qt::NoFocus);
	QPalette palette = fBox->palette();
	palette.setColor(QPalette::Window, BPrivate::to_qcolor(ViewColor()));
	fBox->setPalette(palette);
}
