#include "CI2CQueue.h"

namespace Bt878 {

bool CI2CQueue::WriteAndWait(const I2CCommand& write)
{
    return RunAndWait(write, [this](const I2CCommand& command) { return Queue(command); });
}

bool CI2CQueue::ReadAndWait(uint8_t address, uint8_t count, uint8_t* destination)
{
    return RunAndWait(I2CCommand::Read(address, count, destination),
                      [this](const I2CCommand& command) { return Queue(command); });
}

bool CI2CQueue::ReadAtAndWait(uint8_t address, uint8_t subAddress, uint8_t count, uint8_t* destination)
{
    bool addressed = false;
    const bool read =
        RunAndWait(I2CCommand::Read(address, count, destination),
                   [&](const I2CCommand& command) { return QueueReadAt(subAddress, command, &addressed); });
    return read && addressed;
}

bool CI2CQueue::QueueReadAt(uint8_t subAddress, const I2CCommand& read, bool* subAddressAcknowledged)
{
    I2CCommand write = I2CCommand::Write(read.address, subAddress);
    write.acknowledged = subAddressAcknowledged;
    return commands_.Room() >= 2 && Queue(write) && Queue(read);
}

void CI2CQueue::Kick()
{
    if (!busy_ && !commands_.IsEmpty()) {
        busy_ = true;
        I2CHardwareStartTransaction(commands_[0]);
    }
}

void CI2CQueue::OnI2CDone(bool acknowledged)
{
    if (!busy_) {
        return;
    }
    if (acknowledged) {
        mayRetry_ = true;
        Continue();
    } else if (mayRetry_) {
        mayRetry_ = false;
        I2CHardwareStartTransaction(commands_[0]);
    } else {
        mayRetry_ = true;
        Finish(false);
    }
}

void CI2CQueue::Continue()
{
    constexpr uint8_t kBytesOfFirstWrite = 2;

    I2CCommand& command = commands_[0];
    if (command.IsRead()) {
        command.destination[command.position++] = I2CHardwareGetReadResult();
    } else {
        command.position += command.position == 0 ? kBytesOfFirstWrite : 1;
    }

    if (command.position < command.count) {
        I2CHardwareStartTransaction(command);
    } else {
        Finish(true);
    }
}

void CI2CQueue::Finish(bool acknowledged)
{
    const I2CCommand command = commands_.Pop();
    busy_ = false;
    if (command.acknowledged != nullptr) {
        *command.acknowledged = acknowledged;
    }
    if (command.action == I2CAction::Waiter) {
        dpc_.Queue(0); // an interrupt routine may not release a semaphore
    } else if (command.action == I2CAction::Driver) {
        I2CDriverAction();
    }
}

void CI2CQueue::ReleaseWaiter(uint32_t /*unused*/)
{
    completion_.Release();
}

} // namespace Bt878
