// A scripted stand-in for the MQTT.js client: tests drive its events by hand.
// A test file mocks the library with `fakeMqttModule` (see mqtt-transport.test.ts).
import { EventEmitter } from 'node:events';

export class FakeMqtt extends EventEmitter {
  connected = false;
  ended = false;
  published: Array<{ topic: string; message: Record<string, unknown> }> = [];
  subscriptions: string[] = [];
  constructor(
    readonly url: string,
    readonly options: Record<string, unknown>,
  ) {
    super();
  }
  subscribe(topic: string, _opts: unknown, done?: () => void) {
    this.subscriptions.push(topic);
    done?.();
  }
  publish(topic: string, text: string) {
    this.published.push({ topic, message: JSON.parse(text) });
  }
  end() {
    this.ended = true;
  }
  up() {
    this.connected = true;
    this.emit('connect');
  }
  down() {
    this.connected = false;
    this.emit('close');
    this.emit('offline');
  }
}

/** Every client made since the test cleared it, in order. */
export const made: FakeMqtt[] = [];

export const fakeMqttModule = {
  connect: (url: string, options: Record<string, unknown>) => {
    const c = new FakeMqtt(url, options);
    made.push(c);
    return c;
  },
};
