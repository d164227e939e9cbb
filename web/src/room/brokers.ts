// The public MQTT brokers an internet room uses when no server is given, in
// the order they are tried. Both speak MQTT over secure WebSocket.
export interface BrokerSetting {
  host: string;
  port: number;
}

export const DEFAULT_BROKERS: readonly BrokerSetting[] = [
  { host: 'broker.emqx.io', port: 8084 },
  { host: 'broker.hivemq.com', port: 8884 },
];

export const defaultMqttBrokers: readonly string[] = DEFAULT_BROKERS.map((b) => `wss://${b.host}:${b.port}/mqtt`);

let override: readonly string[] | null = null;

/** Browser tests point the default list at local brokers; nothing else calls this. */
export function overrideDefaultBrokers(list: readonly string[] | null): void {
  override = list;
}

export function currentDefaultBrokers(): readonly string[] {
  return override ?? defaultMqttBrokers;
}
