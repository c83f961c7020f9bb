/*
 * Wraps the converter object: Converter creates it by class id on the first call and connects a
 * Sink to its event connection point, and the Sink forwards each event through Fire to the
 * matching std::function handler. The Sink keeps a plain pointer to its owner, which the
 * destructor clears after unadvising, so an event still queued reaches no handler.
 */
#include "wizard/run/TCQorvelSimpleConverter.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ConnectionPoint.h"

namespace EventId = qorvel::converter::ConverterEventId;

class TCQorvelSimpleConverter::Sink : public com::ComObject<_IQorvelSimpleConverterEvents> {
public:
    explicit Sink(TCQorvelSimpleConverter* owner) : owner_(owner) {}
    void detach() { owner_ = nullptr; }

    HRESULT Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant*) override
    {
        // An event without arguments passes 0 to its handler.
        if (owner_) owner_->Fire(member, args.empty() ? 0 : args[0].toInt());
        return S_OK;
    }

private:
    TCQorvelSimpleConverter* owner_;
};

TCQorvelSimpleConverter::TCQorvelSimpleConverter() = default;

TCQorvelSimpleConverter::~TCQorvelSimpleConverter()
{
    // Unadvises only when Advise succeeded, since sink_ is set only then and cookie_ is valid only
    // then.
    if (converter_ && sink_) {
        com::ComPtr<IConnectionPointContainer> container;
        com::ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(converter_->QueryInterface(IConnectionPointContainer::iid, container.putVoid())) &&
            SUCCEEDED(container->FindConnectionPoint(_IQorvelSimpleConverterEvents::iid, point.put())))
            point->Unadvise(cookie_);
    }
    // An event already queued for the GUI thread must not reach a window that is gone.
    if (sink_) sink_->detach();
}

IQorvelSimpleConverter* TCQorvelSimpleConverter::Converter()
{
    // Creation is tried once: after a failure tried_ stays set and every later call returns null
    // without trying again.
    if (converter_ || tried_) return converter_.get();
    tried_ = true;
    if (FAILED(com::createInstance(qorvel::converter::CLSID_CQorvelSimpleConverter, converter_)) || !converter_)
        return nullptr;
    com::ComPtr<Sink> sink(new Sink(this));
    com::ComPtr<IConnectionPointContainer> container;
    com::ComPtr<IConnectionPoint> point;
    // If the connection fails, the converter is still returned but no events reach the handlers.
    if (SUCCEEDED(converter_->QueryInterface(IConnectionPointContainer::iid, container.putVoid())) &&
        SUCCEEDED(container->FindConnectionPoint(_IQorvelSimpleConverterEvents::iid, point.put())) &&
        SUCCEEDED(point->Advise(sink->unknown(), &cookie_)))
        sink_ = sink;
    return converter_.get();
}

void TCQorvelSimpleConverter::Fire(DISPID member, int32_t value)
{
    const std::function<void(int32_t)>* handler = nullptr;
    // Event ids other than these five are ignored.
    switch (member) {
        case EventId::OnProcess: handler = &OnProcess; break;
        case EventId::OnError: handler = &OnError; break;
        case EventId::OnStop: handler = &OnStop; break;
        case EventId::OnFileSave: handler = &OnFileSave; break;
        case EventId::OnNewDestinationFile: handler = &OnNewDestinationFile; break;
        default: return;
    }
    // A handler the window never assigned is skipped.
    if (*handler) (*handler)(value);
}
