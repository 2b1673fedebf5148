#pragma once
// The timed-mode contract of a play mode whose level runs against a countdown (the postcard
// event levels). The play screen sets its countdown up, the time-out dialog its added time and a
// last-difference hint its bonus from the play mode only when the mode fulfils this contract.
namespace game {

class ILevelTime {
 public:
  virtual ~ILevelTime() = default;
  virtual bool IsOpen() const = 0;
  // Seconds the countdown starts with.
  virtual int LevelStartTime() const = 0;
  // Seconds left from which the countdown warns in red.
  virtual int RedTime() const = 0;
  // Seconds a continue of the time-out dialog adds.
  virtual int AddTime() const = 0;
  virtual void OnTimeChange(int seconds) = 0;
  virtual void OnTimeOut() = 0;
  virtual void OnTimeTextChangeRed() = 0;
  virtual void OnGetAward() = 0;
  virtual void OnRestartGame() = 0;
};

}  // namespace game
