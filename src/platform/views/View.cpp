/*
 * Builds the elements of a declarative view tree as plain values: each builder starts from a
 * default View, sets its type and moves its content in. Toggles and pickers read their binding
 * once, while being built, and keep only its setter, so a changed value shows up only when the
 * tree is built again. Child lists are moved from builder to builder, so nesting does not copy
 * subtrees.
 */
#include "platform/views/View.h"

namespace drovane {

bool View::isActionable() const {
  // Toggles and pickers act through onToggle and onChoose rather than onTap, so they are matched
  // by type. The enabled and hidden flags are not consulted: a disabled button still counts as
  // actionable.
  return type == ViewType::button || type == ViewType::toggle || type == ViewType::picker ||
         static_cast<bool>(onTap);
}

namespace {

View element(ViewType type) {
  View view;
  view.type = type;
  return view;
}

View stack(ViewType type, ViewChildren children, Alignment alignment,
           std::optional<double> spacing) {
  View view = element(type);
  // take() can only be called on an rvalue, hence the move; it leaves the passed list's storage to
  // the new element.
  view.children = std::move(children).take();
  view.alignmentValue = alignment;
  view.spacingValue = spacing;
  return view;
}

}  // namespace

View vstack(ViewChildren children, Alignment alignment, std::optional<double> spacing) {
  return stack(ViewType::vstack, std::move(children), alignment, spacing);
}

View hstack(ViewChildren children, Alignment alignment, std::optional<double> spacing) {
  return stack(ViewType::hstack, std::move(children), alignment, spacing);
}

View text(std::string content) {
  View view = element(ViewType::text);
  view.text = std::move(content);
  return view;
}

View image(std::string symbol) {
  View view = element(ViewType::image);
  view.symbol = std::move(symbol);
  return view;
}

View button(std::string label, std::function<void()> action) {
  View view = element(ViewType::button);
  view.text = std::move(label);
  view.onTap = std::move(action);
  return view;
}

View symbolButton(std::string symbol, std::function<void()> action) {
  View view = element(ViewType::button);
  view.symbol = std::move(symbol);
  view.onTap = std::move(action);
  return view;
}

View button(ViewChildren content, std::function<void()> action) {
  View view = element(ViewType::button);
  view.children = std::move(content).take();
  view.onTap = std::move(action);
  return view;
}

View toggle(std::string label, const Binding<bool>& value) {
  View view = element(ViewType::toggle);
  view.text = std::move(label);
  // Calling an empty std::function throws, so a binding without a getter shows as off.
  view.on = value.get ? value.get() : false;
  view.onToggle = value.set;
  return view;
}

View picker(std::string label, std::vector<PickerOption> options,
            const Binding<std::string>& value) {
  View view = element(ViewType::picker);
  view.text = std::move(label);
  view.options = std::move(options);
  // The value is not checked against the options, so it may match none of them.
  view.selected = value.get ? value.get() : std::string();
  view.onChoose = value.set;
  return view;
}

View progress(std::optional<double> fraction) {
  View view = element(ViewType::progress);
  view.fraction = fraction;
  return view;
}

View divider() { return element(ViewType::divider); }

View spacer() { return element(ViewType::spacer); }

View form(ViewChildren sections) {
  View view = element(ViewType::form);
  view.children = std::move(sections).take();
  return view;
}

View section(std::string header, ViewChildren rows) {
  View view = element(ViewType::section);
  view.header = std::move(header);
  view.children = std::move(rows).take();
  return view;
}

View scroll(ViewChildren content, double spacing) {
  // Spacing is set even when it is the default 0, whereas a vstack may leave it absent to get the
  // system's default.
  return stack(ViewType::scroll, std::move(content), Alignment::leading, spacing);
}

}  // namespace drovane
